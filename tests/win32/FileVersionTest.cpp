/*
 * Builds small PE images in memory, saves them in the test's folder and reads their version
 * information back. The path is the one callers take: ask for the size, load a block of that size,
 * then query the block. Further tests feed images that lack version data, are cut short or have
 * one byte changed, and check that each refusal gives its own reason.
 */
#include "platform/win32/FileVersion.h"
#include "platform/win32/LastError.h"
#include "platform/win32/WideText.h"

#include "launcher/samples/PeImage.h"
#include "tests/fixtures/IsolatedTest.h"

#include <cstring>

using namespace win32;
using quorvane::samples::PeImage;
using quorvane::samples::PeImageOptions;

class FileVersionTest : public quorvane::test::IsolatedTest {
protected:
    std::string save(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        PeImage::write(dir() / name, bytes);
        return (dir() / name).string();
    }

    // The fixed information read through the three calls, as callers use them.
    static bool fixedInfo(const std::string& path, VS_FIXEDFILEINFO& info)
    {
        // Starts nonzero so that the check below proves the size call writes 0 here, even for a
        // file it refuses.
        DWORD handle = 7;
        const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
        EXPECT_EQ(handle, 0u);
        if (size == 0)
            return false;
        std::vector<uint8_t> block(size);
        if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data()))
            return false;
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(block.data(), "\\", &value, &length))
            return false;
        EXPECT_EQ(length, sizeof(VS_FIXEDFILEINFO));
        // The value lies inside block, which is freed on return, so the structure is copied out
        // first.
        std::memcpy(&info, value, sizeof info);
        return true;
    }
};

TEST_F(FileVersionTest, ReadsTheFixedVersionOfBothHeaderKinds)
{
    // The optional headers of PE32 and PE32+ differ in size, which puts the data directories, and
    // so the way to the resources, at different offsets.
    for (bool pe32Plus : {false, true}) {
        PeImageOptions options;
        options.pe32Plus = pe32Plus;
        // Each half packs two 16-bit numbers, high word first: 0x00050001 is 5.1 and 0x0A280B2C is
        // 2600.2860.
        options.fileVersionMS = 0x00050001;
        options.fileVersionLS = 0x0A280B2C;
        VS_FIXEDFILEINFO info{};
        ASSERT_TRUE(fixedInfo(save("v.dll", PeImage::build(options)), info)) << pe32Plus;
        EXPECT_EQ(info.dwSignature, VS_FFI_SIGNATURE);
        EXPECT_EQ(info.dwFileVersionMS, 0x00050001u);
        EXPECT_EQ(info.dwFileVersionLS, 0x0A280B2Cu);
    }
}

TEST_F(FileVersionTest, WideCallsReadTheSameFile)
{
    // The name holds a space and a two-byte UTF-8 character, so the file is found only if the path
    // survives the conversion to wide text and back.
    const std::string path = save("wide \xC3\xA9.dll", PeImage::build());
    const std::u16string wide = toWide(path);
    const DWORD size = GetFileVersionInfoSizeW(wide.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(wide.c_str(), 0, size, block.data()));
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &length));
    // No options are set above, so this is the low half that PeImage::build() writes by default.
    EXPECT_EQ(static_cast<VS_FIXEDFILEINFO*>(value)->dwFileVersionLS, 0x00030004u);
}

TEST_F(FileVersionTest, FilesWithoutVersionInformationAnswerZeroAndWhy)
{
    PeImageOptions noResources;
    noResources.withResources = false;
    PeImageOptions otherType;
    otherType.resourceType = 3; // an icon, no version
    PeImageOptions badSignature;
    badSignature.signature = 0x12345678;
    std::vector<uint8_t> truncated = PeImage::build();
    // Keeps 80 bytes: the 64-byte DOS header and 16 more, too few for the PE headers that follow
    // it.
    truncated.resize(0x50);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        DWORD error;
    };
    // The error tells how far the reading got: unusable headers, no resource section, or resources
    // without a usable version. A wrong signature counts as the last of these.
    const Case cases[] = {
        {"text file", {'h', 'e', 'l', 'l', 'o', '\r', '\n'}, error::BAD_EXE_FORMAT},
        {"empty file", {}, error::BAD_EXE_FORMAT},
        {"truncated headers", truncated, error::BAD_EXE_FORMAT},
        {"no resource section", PeImage::build(noResources), error::RESOURCE_DATA_NOT_FOUND},
        {"no version resource", PeImage::build(otherType), error::RESOURCE_TYPE_NOT_FOUND},
        {"broken fixed information", PeImage::build(badSignature), error::RESOURCE_TYPE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        const std::string path = save("f.bin", c.bytes);
        // Neighbouring rows expect the same code, so one left over from the previous row must not
        // pass for this one.
        SetLastError(0);
        EXPECT_EQ(GetFileVersionInfoSizeA(path.c_str(), nullptr), 0u) << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << c.name;
        uint8_t block[256] = {};
        EXPECT_FALSE(GetFileVersionInfoA(path.c_str(), 0, sizeof block, block)) << c.name;
    }
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeA((dir() / "missing.dll").c_str(), nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(error::FILE_NOT_FOUND));
}

// Every cut of a good file, and every single damaged byte of its headers and resource
// tables, is either refused or read within the file (the sanitizers watch the reads).
TEST_F(FileVersionTest, DamagedFilesAreNeverReadOutOfBounds)
{
    const std::vector<uint8_t> good = PeImage::build();
    // The loop stops one byte short of the whole image, so even the loss of its last byte has to
    // be refused.
    for (size_t length = 0; length < good.size(); ++length) {
        const std::string path =
            save("cut.dll", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(length)));
        EXPECT_EQ(GetFileVersionInfoSizeA(path.c_str(), nullptr), 0u) << length;
    }
    for (size_t at = 0; at < good.size(); ++at) {
        std::vector<uint8_t> damaged = good;
        // Flipping all eight bits makes sure the byte changes, whatever it was.
        damaged[at] ^= 0xFF;
        VS_FIXEDFILEINFO info{};
        // Success is allowed, since the byte may be one the reader does not need or part of the
        // version number; the signature must then still be intact.
        if (fixedInfo(save("bad.dll", damaged), info)) {
            EXPECT_EQ(info.dwSignature, VS_FFI_SIGNATURE) << at;
        }
    }
}

TEST_F(FileVersionTest, RefusesABufferSmallerThanTheBlockAndUnknownSubBlocks)
{
    const std::string path = save("v.dll", PeImage::build());
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
    std::vector<uint8_t> block(size);
    SetLastError(0);
    // One byte less than the reported size is already refused.
    EXPECT_FALSE(GetFileVersionInfoA(path.c_str(), 0, size - 1, block.data()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(error::INSUFFICIENT_BUFFER));
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
    void* value = nullptr;
    UINT length = 0;
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
}
