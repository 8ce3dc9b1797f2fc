/*
 * Looks up one value in an INI file by loading the whole text and scanning it line by line up to
 * the first match. GetPrivateProfileStringA checks the arguments, has the file read and searched,
 * and falls back to the default when nothing is found. GetPrivateProfileIntA calls it for the text
 * and parses the digits itself. The helpers pass views into the loaded text, which must therefore
 * outlive the scan; findValue copies its result before returning.
 */
#include "platform/win32/PrivateProfile.h"

#include "platform/win32/LastError.h"
#include "platform/win32/Paths.h"
#include "platform/win32/SystemInfo.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace win32 {

namespace {

// The carriage return counts as a blank, so trimming a line that was split at LF also removes the
// CR of a CR LF ending.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char foldAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Bytes outside ASCII must match exactly, as only a to z are folded.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    }
    return true;
}

std::string profilePath(const char* fileName)
{
    const std::string_view name(fileName);
    // A separator or a colon marks a path, so "C:app.ini" is mapped directly and not looked for in
    // the Windows folder.
    if (name.find_first_of("\\/:") != std::string_view::npos)
        return nativePath(name);
    std::string windowsFolder = systemFolder();
    // Cutting at the last backslash gives the parent: with a system folder of
    // "C:\Windows\System32", "app.ini" becomes "C:\Windows\app.ini".
    const size_t cut = windowsFolder.find_last_of('\\');
    windowsFolder.resize(cut == std::string::npos ? 0 : cut);
    return nativePath(windowsFolder + "\\" + std::string(name));
}

std::optional<std::string> readFile(const char* fileName)
{
    std::ifstream in(profilePath(fileName), std::ios::binary);
    // The empty optional lets the caller tell an unreadable file from one that lacks the key,
    // which sets a different last error.
    if (!in)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    return text;
}

// The value of the first `key` in the first `section`, without its blanks and quotes.
std::optional<std::string> findValue(std::string_view text, std::string_view section, std::string_view key)
{
    bool inSection = false;
    bool sectionSeen = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        // The line is taken off the text before it is examined, so each `continue` below moves on.
        // A last line without LF consumes the rest.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.starts_with('[')) {
            // Only the first section of the name is read.
            if (inSection)
                return std::nullopt;
            const size_t close = line.find(']');
            // Without a closing bracket the name runs to the end of the line; for "[ab]" the
            // bracket is at 3, so 2 characters are taken.
            const std::string_view name = trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
            inSection = !sectionSeen && sameName(name, section);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection || line.starts_with(';'))
            continue;
        // The first "=" separates, so "a=b=c" gives key "a" the value "b=c".
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || !sameName(trim(line.substr(0, equals)), key))
            continue;
        std::string_view value = trim(line.substr(equals + 1));
        // The length check keeps a lone quote from serving as both ends. Trimming came first, so
        // blanks inside the quotes survive.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

} // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer, DWORD size,
                               const char* fileName)
{
    if (!section || !key || !buffer || size == 0 || !fileName) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        SetLastError(error::INVALID_PARAMETER);
        return 0;
    }
    std::optional<std::string> value;
    if (const std::optional<std::string> text = readFile(fileName)) {
        SetLastError(error::SUCCESS);
        value = findValue(*text, section, key);
    } else {
        SetLastError(error::FILE_NOT_FOUND);
    }
    // A key with an empty value holds an empty string here, not an empty optional, so it does not
    // take the default.
    if (!value) {
        std::string_view fallback = defaultValue ? defaultValue : "";
        while (!fallback.empty() && fallback.back() == ' ')
            fallback.remove_suffix(1);
        value = std::string(fallback);
    }
    // Size 0 was refused above, so size - 1 cannot wrap. "hello" with size 4 is cut to "hel" and
    // the answer is 3.
    const size_t copied = std::min<size_t>(value->size(), size - 1);
    std::memcpy(buffer, value->data(), copied);
    buffer[copied] = '\0';
    return static_cast<DWORD>(copied);
}

UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName)
{
    char buffer[256];
    // With an empty default, a length of 0 covers a missing file, section or key as well as an
    // empty value, and all of them give `defaultValue`.
    if (GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, fileName) == 0)
        return static_cast<UINT>(defaultValue);
    const char* p = buffer;
    while (*p == ' ' || *p == '\t')
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // "0x1F" gives 1 * 16 + 15 = 31. A leading zero alone does not change the base, so "010" is
    // 10.
    unsigned base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    UINT value = 0;
    for (;; ++p) {
        unsigned digit;
        if (*p >= '0' && *p <= '9')
            digit = static_cast<unsigned>(*p - '0');
        else if (base == 16 && *p >= 'a' && *p <= 'f')
            digit = static_cast<unsigned>(*p - 'a' + 10);
        else if (base == 16 && *p >= 'A' && *p <= 'F')
            digit = static_cast<unsigned>(*p - 'A' + 10);
        else
            break;
        // Unsigned arithmetic wraps when the number is too large; no overflow is reported.
        value = value * base + digit;
    }
    return negative ? 0 : value;
}

} // namespace win32
