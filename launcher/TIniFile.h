#pragma once
// The settings-file reader: text, integer and boolean values of one INI file, each read
// straight from the file (see platform/win32/PrivateProfile.h for how the file is read).
#include <string>

class TIniFile {
public:
    // `fileName` is a Windows path; the file need not exist.
    explicit TIniFile(std::string fileName);

    const std::string& FileName() const { return m_fileName; }

    // The value as written (at most 2047 bytes); a missing key gives `defaultValue`, a key
    // present with an empty value the empty text.
    std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    // A whole decimal number, or a hexadecimal one after "0x", "0X" or "$", with an optional
    // sign, in the 32-bit range; anything else (empty, words, fractions, trailing text,
    // overflow) gives `defaultValue`.
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    // An integer as above: 0 is false, any other number true.
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

    // The integer rules of ReadInteger applied to a text.
    static int StrToIntDef(const std::string& text, int defaultValue);

private:
    std::string m_fileName;
};
