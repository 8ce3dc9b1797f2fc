/*
 * Asks the profile API for the text of a value on every call and converts it afterwards. A boolean
 * is read as an integer and an integer as text, so one parser decides what counts as a number and
 * when the caller's default applies. The object keeps the file name and no values.
 */
#include "launcher/TIniFile.h"

#include "platform/win32/PrivateProfile.h"

#include <cstdint>
#include <utility>

TIniFile::TIniFile(std::string fileName) : m_fileName(std::move(fileName))
{
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const
{
    char buffer[2048];
    // The answer counts the characters copied without the terminating zero, so the string is built
    // from that count.
    const win32::DWORD length = win32::GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(),
                                                                buffer, sizeof buffer, m_fileName.c_str());
    return std::string(buffer, length);
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const
{
    // With an empty default, a missing key and an empty value look alike: neither parses, and both
    // give `defaultValue`.
    return StrToIntDef(ReadString(section, key, ""), defaultValue);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

int TIniFile::StrToIntDef(const std::string& text, int defaultValue)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    unsigned base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with nothing after it, such as "-" or "0x", ends here.
    if (i == text.size())
        return defaultValue;
    // Decimal numbers must fit the signed range; hexadecimal ones fill the 32 bits.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return defaultValue;
        value = value * base + digit;
        // Testing after every digit keeps `value` within 32 bits before the next multiplication,
        // so a long text cannot overflow the 64 bits.
        if (value > limit)
            return defaultValue;
    }
    const auto bits = static_cast<uint32_t>(value);
    // Negating unsigned bits is defined for every value: "-2147483648" keeps 0x80000000, and
    // "$FFFFFFFF" gives -1.
    return negative ? static_cast<int>(0u - bits) : static_cast<int>(bits);
}
