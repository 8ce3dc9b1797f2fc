/*
 * Lays out a program image at fixed offsets in a byte vector, so version readers can be tested
 * without real binaries. build takes the section contents from resourceSection, sizes the image to
 * hold them and fills in the headers through put16 and put32; write saves the result. Headers,
 * section table and resource tree point at one another, so moving one part means changing the
 * values that refer to it.
 */
#pragma once
// Builds small Windows program files in memory for the version-information tests: DOS and
// PE headers, one resource section and, optionally, a version resource.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quorvane::test {

struct PeImageOptions {
    bool pe32Plus = false;
    bool withResources = true;
    uint16_t resourceType = 16; // RT_VERSION
    uint32_t fileVersionMS = 0x00010002;
    uint32_t fileVersionLS = 0x00030004;
    uint32_t signature = 0xFEEF04BD;
};

class PeImage {
public:
    static std::vector<uint8_t> build(const PeImageOptions& options = {})
    {
        PeImage image;
        const uint32_t optionalSize = options.pe32Plus ? 240 : 224;
        const uint32_t peAt = 0x40;
        // The PE signature takes 4 bytes and the file header 20. In the larger layout the section
        // table starts at 0x58 + 240 = 0x148 and its single 40-byte entry ends at 0x170, below the
        // raw data at 0x200.
        const uint32_t optionalAt = peAt + 24;
        const uint32_t sectionsAt = optionalAt + optionalSize;
        const uint32_t rawAt = 0x200;
        const uint32_t sectionRva = 0x1000;

        // Without resources the section still exists, as 16 zero bytes, but no data directory
        // points to it.
        std::vector<uint8_t> resources = options.withResources ? resourceSection(options, sectionRva) : std::vector<uint8_t>(16, 0);
        image.bytes.assign(rawAt + resources.size(), 0);
        image.put16(0, 0x5A4D);
        image.put32(0x3C, peAt);
        image.put32(peAt, 0x00004550);
        image.put16(peAt + 4, options.pe32Plus ? 0x8664 : 0x14C);
        image.put16(peAt + 6, 1);
        image.put16(peAt + 20, static_cast<uint16_t>(optionalSize));
        image.put16(optionalAt, options.pe32Plus ? 0x20B : 0x10B);
        // The count of data directories sits just before them, and its place depends on the format
        // because the 64-bit header has wider fields.
        const uint32_t countAt = optionalAt + (options.pe32Plus ? 108 : 92);
        image.put32(countAt, 16);
        if (options.withResources) {
            // Each directory takes 8 bytes and resources are the third, hence 2 * 8 = 16 past the
            // first one.
            image.put32(countAt + 4 + 16, sectionRva);
            image.put32(countAt + 4 + 20, static_cast<uint32_t>(resources.size()));
        }
        const char name[] = ".rsrc";
        // Copies the five characters only; the zeroed image already pads the name to its 8 bytes.
        std::copy(name, name + 5, image.bytes.begin() + sectionsAt);
        image.put32(sectionsAt + 8, static_cast<uint32_t>(resources.size()));
        image.put32(sectionsAt + 12, sectionRva);
        image.put32(sectionsAt + 16, static_cast<uint32_t>(resources.size()));
        image.put32(sectionsAt + 20, rawAt);
        std::copy(resources.begin(), resources.end(), image.bytes.begin() + rawAt);
        return image.bytes;
    }

    static void write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    // Type directory -> name directory (id 1) -> language directory (0x409) -> data entry
    // -> VS_VERSIONINFO with its VS_FIXEDFILEINFO.
    static std::vector<uint8_t> resourceSection(const PeImageOptions& options, uint32_t sectionRva)
    {
        PeImage section;
        section.bytes.assign(0x58, 0);
        // Writes a directory with one numbered entry: a 16-byte header and 8 bytes of entry, so
        // the three follow one another at 0x00, 0x18 and 0x30. The high bit in a target marks
        // another directory; the last target lacks it and leads to the data entry at 0x48.
        const auto directory = [&](uint32_t at, uint32_t id, uint32_t target) {
            section.put16(at + 14, 1);
            section.put32(at + 16, id);
            section.put32(at + 20, target);
        };
        directory(0x00, options.resourceType, 0x80000000u | 0x18);
        directory(0x18, 1, 0x80000000u | 0x30);
        directory(0x30, 0x409, 0x48);

        std::vector<uint8_t> block(92, 0);
        PeImage version;
        version.bytes = block;
        // The block is 40 bytes of header and key plus 52 of fixed information. The key starts at
        // 6 and takes 32 bytes with its terminator, so 2 bytes of padding bring the value to 40.
        version.put16(0, 92);
        version.put16(2, 52);
        const std::u16string key = u"VS_VERSION_INFO";
        for (size_t i = 0; i < key.size(); ++i)
            version.put16(6 + 2 * static_cast<uint32_t>(i), key[i]);
        version.put32(40, options.signature);
        version.put32(44, 0x00010000);
        version.put32(48, options.fileVersionMS);
        version.put32(52, options.fileVersionLS);

        // Unlike the directory targets, which count from the section start, the data entry holds
        // an address in the loaded image: 0x1000 + 0x58 = 0x1058.
        section.put32(0x48, sectionRva + 0x58);
        section.put32(0x4C, static_cast<uint32_t>(version.bytes.size()));
        section.bytes.insert(section.bytes.end(), version.bytes.begin(), version.bytes.end());
        return section.bytes;
    }

    // Stores the least significant byte first, so 0x5A4D becomes 4D 5A. The vector is not grown,
    // so it must already reach past the last byte written.
    void put16(uint32_t at, uint16_t value)
    {
        bytes[at] = static_cast<uint8_t>(value);
        bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    }
    void put32(uint32_t at, uint32_t value)
    {
        put16(at, static_cast<uint16_t>(value));
        put16(at + 2, static_cast<uint16_t>(value >> 16));
    }

    std::vector<uint8_t> bytes;
};

} // namespace quorvane::test
