/*
 * Reads the version resource of a Windows program file as plain data, without loading the program,
 * and locates the fixed version record in it. The size and info calls each open and parse the file
 * anew through readVersionBlock, where PeReader does the bounded reads and VersionResourceFinder
 * walks headers, sections and resource tree. The query calls touch no file: they search the block
 * an earlier info call filled. The A and W forms differ only in text type and share the same
 * helpers.
 */
#include "platform/win32/FileVersion.h"

#include "platform/win32/LastError.h"
#include "platform/win32/Paths.h"
#include "platform/win32/WideText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win32 {

namespace {

constexpr uint16_t kRtVersion = 16;
constexpr uint16_t kVersionInfoId = 1;
constexpr size_t kFixedInfoSize = sizeof(VS_FIXEDFILEINFO);
static_assert(kFixedInfoSize == 52);
constexpr std::u16string_view kVersionKey = u"VS_VERSION_INFO";

// Assembled byte by byte, so the source needs no alignment and the host's byte order does not
// matter.
uint16_t le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t le32(const uint8_t* p)
{
    // Each byte is widened before its shift, as p[3] shifted by 24 in an int could reach the sign
    // bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
        | (static_cast<uint32_t>(p[3]) << 24);
}

// Where the fixed information sits inside a version block of `size` bytes, checked against
// both the block's own length and `size`.
std::optional<size_t> fixedInfoOffset(const uint8_t* block, size_t size)
{
    // Six bytes hold the three 16-bit fields ahead of the key: block length, value length and
    // type.
    if (size < 6)
        return std::nullopt;
    const size_t length = le16(block);
    const size_t valueLength = le16(block + 2);
    if (length > size || length < 6)
        return std::nullopt;
    size_t at = 6;
    for (char16_t expected : kVersionKey) {
        if (at + 2 > length || le16(block + at) != expected)
            return std::nullopt;
        at += 2;
    }
    if (at + 2 > length || le16(block + at) != 0)
        return std::nullopt;
    // Rounds up to the next multiple of 4, where the value starts. The 15 characters of the key
    // end at 36 and the terminator at 38, so the record sits at 40 and the block must be at least
    // 92 bytes long.
    at = (at + 2 + 3) & ~size_t{3};
    if (valueLength < kFixedInfoSize || at + kFixedInfoSize > length || le32(block + at) != VS_FFI_SIGNATURE)
        return std::nullopt;
    return at;
}

// A program file opened for reading; every read is checked against the file's size.
class PeReader {
public:
    ~PeReader()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    LONG open(const std::string& path)
    {
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0)
            return errno == ENOTDIR ? error::PATH_NOT_FOUND
                : errno == EACCES   ? error::ACCESS_DENIED
                                    : error::FILE_NOT_FOUND;
        struct stat info { };
        // A regular file is required because st_size bounds every later read, and it has no such
        // meaning for a device or folder.
        if (fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))
            return error::ACCESS_DENIED;
        m_size = static_cast<uint64_t>(info.st_size);
        return error::SUCCESS;
    }

    bool read(uint64_t offset, void* out, size_t count) const
    {
        // Written as a subtraction so that a huge offset or count cannot wrap: in a file of 100
        // bytes, offset 90 with count 20 fails because 20 exceeds 10.
        if (offset > m_size || count > m_size - offset)
            return false;
        auto* target = static_cast<uint8_t*>(out);
        while (count > 0) {
            // pread leaves the file position alone, so reads may come in any order. It can return
            // fewer bytes than asked, hence the loop.
            const ssize_t got = pread(m_fd, target, count, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR)
                continue;
            // Zero here means that the file has become shorter since its size was taken.
            if (got <= 0)
                return false;
            target += got, offset += static_cast<uint64_t>(got), count -= static_cast<size_t>(got);
        }
        return true;
    }

    std::optional<uint32_t> u32(uint64_t offset) const
    {
        uint8_t bytes[4];
        return read(offset, bytes, 4) ? std::optional(le32(bytes)) : std::nullopt;
    }
    std::optional<uint16_t> u16(uint64_t offset) const
    {
        uint8_t bytes[2];
        return read(offset, bytes, 2) ? std::optional(le16(bytes)) : std::nullopt;
    }

private:
    int m_fd = -1;
    uint64_t m_size = 0;
};

// The part of a section table row that maps an address in the loaded image to a place in the file.
struct Section {
    uint32_t virtualAddress;
    uint32_t rawSize;
    uint32_t rawOffset;
};

// Walks from the file headers to the version block. It keeps a reference to the reader, which must
// outlive it.
class VersionResourceFinder {
public:
    explicit VersionResourceFinder(const PeReader& file) : m_file(file) { }

    // The version block, or the last error that tells why there is none.
    LONG find(std::vector<uint8_t>& block)
    {
        // Must come first: it fills the section list and the resource range that all later steps
        // use.
        if (LONG failure = readHeaders())
            return failure;
        if (m_resourceRva == 0 || m_resourceSize == 0)
            return error::RESOURCE_DATA_NOT_FOUND;
        const auto root = fileOffset(m_resourceRva, 16);
        if (!root)
            return error::RESOURCE_DATA_NOT_FOUND;
        // Set before the first entryIn call, since offsets inside the resource tree count from
        // this base.
        m_resourceBase = *root;

        // The tree has three levels: type, id and language. The type entry must lead to a further
        // directory, which `second` tells.
        const auto names = entryIn(0, [](uint32_t id, bool named) { return !named && id == kRtVersion; });
        if (!names || !names->second)
            return error::RESOURCE_TYPE_NOT_FOUND;
        // The usual id is preferred; without it the first entry of any id or name is taken.
        auto languages = entryIn(names->first, [](uint32_t id, bool named) { return !named && id == kVersionInfoId; });
        if (!languages)
            languages = entryIn(names->first, [](uint32_t, bool) { return true; });
        if (!languages || !languages->second)
            return error::RESOURCE_TYPE_NOT_FOUND;
        // The first language listed is used, whatever it is. At this level the entry must point to
        // data and not to another directory.
        const auto leaf = entryIn(languages->first, [](uint32_t, bool) { return true; });
        if (!leaf || leaf->second)
            return error::RESOURCE_TYPE_NOT_FOUND;

        // The leaf holds the data's address and size. Unlike the tree's own offsets, the address
        // is relative to the image, so it goes through fileOffset.
        const auto dataRva = resourceU32(leaf->first);
        const auto dataSize = resourceU32(leaf->first + 4);
        // The block states its length in 16 bits, so more than 0xFFFF bytes cannot be one block,
        // and fewer than 6 cannot hold its header.
        if (!dataRva || !dataSize || *dataSize < 6 || *dataSize > 0xFFFF)
            return error::RESOURCE_TYPE_NOT_FOUND;
        const auto dataOffset = fileOffset(*dataRva, *dataSize);
        block.resize(*dataSize);
        if (!dataOffset || !m_file.read(*dataOffset, block.data(), block.size())
            || !fixedInfoOffset(block.data(), block.size()))
            return error::RESOURCE_TYPE_NOT_FOUND;
        // Drops padding after the block. This only shrinks, since fixedInfoOffset has checked the
        // length against the size: 96 bytes read with a stated length of 92 leave 92.
        block.resize(le16(block.data()));
        return error::SUCCESS;
    }

private:
    LONG readHeaders()
    {
        const auto mz = m_file.u16(0);
        const auto peOffset = m_file.u32(0x3C);
        const auto signature = peOffset ? m_file.u32(*peOffset) : std::nullopt;
        // These are the "MZ" mark at the start and the "PE" mark at the place that offset 0x3C
        // names.
        if (!mz || *mz != 0x5A4D || !signature || *signature != 0x00004550)
            return error::BAD_EXE_FORMAT;
        // 64-bit from here on, so a header offset near the 32-bit limit cannot wrap to the start
        // of the file.
        const uint64_t coff = uint64_t{*peOffset} + 4;
        const auto sectionCount = m_file.u16(coff + 2);
        const auto optionalSize = m_file.u16(coff + 16);
        const uint64_t optional = coff + 20;
        const auto magic = m_file.u16(optional);
        if (!sectionCount || !optionalSize || !magic || (*magic != 0x10B && *magic != 0x20B))
            return error::BAD_EXE_FORMAT;
        // The directory count sits at 92 in the 32-bit format (0x10B) and at 108 in the 64-bit one
        // (0x20B), whose address-sized fields are wider.
        const uint64_t countAt = optional + (*magic == 0x10B ? 92 : 108);
        const uint64_t directories = countAt + 4;
        const auto directoryCount = m_file.u32(countAt);
        if (!directoryCount || directories > optional + *optionalSize)
            return error::BAD_EXE_FORMAT;
        const uint64_t resourceEntry = directories + 2 * 8;
        // The resource directory is the third entry of 8 bytes. A file without one is still well
        // formed: both fields stay 0 and find reports that there is no resource data.
        if (*directoryCount > 2 && resourceEntry + 8 <= optional + *optionalSize) {
            const auto rva = m_file.u32(resourceEntry);
            const auto size = m_file.u32(resourceEntry + 4);
            if (!rva || !size)
                return error::BAD_EXE_FORMAT;
            m_resourceRva = *rva, m_resourceSize = *size;
        }
        // The count has 16 bits, so the table takes at most 65535 * 40 = 2621400 bytes.
        std::vector<uint8_t> table(size_t{*sectionCount} * 40);
        if (!m_file.read(optional + *optionalSize, table.data(), table.size()))
            return error::BAD_EXE_FORMAT;
        for (size_t i = 0; i < *sectionCount; ++i) {
            const uint8_t* entry = table.data() + i * 40;
            m_sections.push_back({le32(entry + 12), le32(entry + 16), le32(entry + 20)});
        }
        return error::SUCCESS;
    }

    // The file offset of `count` bytes at `rva`, all inside one section's data on disk.
    std::optional<uint64_t> fileOffset(uint32_t rva, uint32_t count) const
    {
        // With a section at address 0x3000, raw size 0x200 and raw offset 0x800, address 0x3010
        // gives 0x810. A range that runs past the raw size is refused, since those bytes are not
        // in the file.
        for (const Section& section : m_sections) {
            if (rva >= section.virtualAddress
                && uint64_t{rva} + count <= uint64_t{section.virtualAddress} + section.rawSize)
                return uint64_t{section.rawOffset} + (rva - section.virtualAddress);
        }
        return std::nullopt;
    }

    std::optional<uint32_t> resourceU32(uint32_t relative) const
    {
        // Keeps each tree read within the declared resource size; the reader then checks the
        // file's size as well.
        if (uint64_t{relative} + 4 > m_resourceSize)
            return std::nullopt;
        return m_file.u32(m_resourceBase + relative);
    }

    // The first entry of the directory at `relative` that `wanted` accepts: where it points
    // and whether that is a directory.
    template <class Wanted>
    std::optional<std::pair<uint32_t, bool>> entryIn(uint32_t relative, Wanted wanted) const
    {
        const auto named = resourceU32(relative + 12);
        if (!named)
            return std::nullopt;
        // One read fetches both 16-bit counts, named entries in the low half and numbered ones in
        // the high half: 0x00020001 means 1 + 2 = 3 entries.
        const uint32_t count = (*named & 0xFFFF) + (*named >> 16);
        for (uint32_t i = 0; i < count; ++i) {
            // Entries of 8 bytes follow the 16-byte directory header. The sum is made in 64 bits
            // and checked before it is narrowed.
            const uint64_t at = uint64_t{relative} + 16 + uint64_t{i} * 8;
            if (at + 8 > m_resourceSize)
                return std::nullopt;
            const auto name = resourceU32(static_cast<uint32_t>(at));
            const auto target = resourceU32(static_cast<uint32_t>(at + 4));
            if (!name || !target)
                return std::nullopt;
            // The top bit is a flag in both words: on the first it marks a name instead of an id,
            // on the second a subdirectory. A target of 0x80000018 is thus a directory at 0x18.
            if (wanted(*name & 0x7FFFFFFF, (*name & 0x80000000) != 0))
                return std::pair{*target & 0x7FFFFFFF, (*target & 0x80000000) != 0};
        }
        return std::nullopt;
    }

    const PeReader& m_file;
    std::vector<Section> m_sections;
    uint32_t m_resourceRva = 0;
    uint32_t m_resourceSize = 0;
    uint64_t m_resourceBase = 0;
};

LONG readVersionBlock(const std::string& windowsPath, std::vector<uint8_t>& block)
{
    const std::string path = nativePath(windowsPath);
    if (path.empty())
        return error::PATH_NOT_FOUND;
    PeReader file;
    if (LONG failure = file.open(path))
        return failure;
    return VersionResourceFinder(file).find(block);
}

DWORD versionInfoSize(const std::string& path, DWORD* handle)
{
    // Cleared even when the call then fails; the handle carries nothing, and the info calls ignore
    // theirs.
    if (handle)
        *handle = 0;
    std::vector<uint8_t> block;
    if (LONG failure = readVersionBlock(path, block)) {
        SetLastError(static_cast<DWORD>(failure));
        return 0;
    }
    return static_cast<DWORD>(block.size());
}

BOOL versionInfo(const std::string& path, DWORD size, void* data)
{
    std::vector<uint8_t> block;
    if (LONG failure = readVersionBlock(path, block)) {
        SetLastError(static_cast<DWORD>(failure));
        return FALSE_;
    }
    // Tested after the file is read, so a missing or unfit file reports its own error first. A
    // buffer that is too small is left untouched, not partly filled.
    if (!data || block.size() > size) {
        SetLastError(error::INSUFFICIENT_BUFFER);
        return FALSE_;
    }
    std::memcpy(data, block.data(), block.size());
    return TRUE_;
}

// Answers the root query alone; any other sub-block is reported as not found. The result points
// into the caller's block and lives as long as that does.
BOOL queryRoot(const void* block, bool isRoot, void** buffer, UINT* length)
{
    if (!block || !buffer || !length) {
        SetLastError(error::INVALID_PARAMETER);
        return FALSE_;
    }
    const auto* bytes = static_cast<const uint8_t*>(block);
    // The only size known here is the length the block states, so the caller's memory must really
    // hold that many bytes, as a block filled by versionInfo does.
    const auto offset = isRoot ? fixedInfoOffset(bytes, le16(bytes)) : std::nullopt;
    if (!offset) {
        SetLastError(error::RESOURCE_TYPE_NOT_FOUND);
        return FALSE_;
    }
    *buffer = const_cast<uint8_t*>(bytes + *offset);
    *length = static_cast<UINT>(kFixedInfoSize);
    return TRUE_;
}

std::string narrowPath(const char16_t* path)
{
    // A null path becomes an empty one, just as in the A calls.
    return path ? toNarrow(path) : std::string();
}

} // namespace

DWORD GetFileVersionInfoSizeA(const char* path, DWORD* handle)
{
    return versionInfoSize(path ? path : "", handle);
}

DWORD GetFileVersionInfoSizeW(const char16_t* path, DWORD* handle)
{
    return versionInfoSize(narrowPath(path), handle);
}

BOOL GetFileVersionInfoA(const char* path, DWORD, DWORD size, void* data)
{
    return versionInfo(path ? path : "", size, data);
}

BOOL GetFileVersionInfoW(const char16_t* path, DWORD, DWORD size, void* data)
{
    return versionInfo(narrowPath(path), size, data);
}

BOOL VerQueryValueA(const void* block, const char* subBlock, void** buffer, UINT* length)
{
    // The literal is a single backslash, the name of the root block.
    return queryRoot(block, subBlock && std::string_view(subBlock) == "\\", buffer, length);
}

BOOL VerQueryValueW(const void* block, const char16_t* subBlock, void** buffer, UINT* length)
{
    return queryRoot(block, subBlock && std::u16string_view(subBlock) == u"\\", buffer, length);
}

} // namespace win32
