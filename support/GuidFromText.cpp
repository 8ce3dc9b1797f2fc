/*
 * Fills the GUID field by field from one cursor that readField moves forward. Each field starts
 * where the last one stopped, so the order of the reads is the order of the digits.
 */
#include "support/GuidFromText.h"

namespace bn {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the next `digits` hexadecimal digits into value; false when the text ends first.
bool readField(const char*& p, int digits, uint32_t& value)
{
    value = 0;
    while (digits > 0) {
        if (*p == 0)
            return false;
        const int d = hexDigit(*p++);
        // A skipped character does not count towards `digits`; after the 8 digits of
        // "4AE5B8F1-1F4A" the next read passes the hyphen and yields 0x1F4A.
        if (d < 0)
            continue;
        // Each digit moves the earlier ones up four bits: '1' then 'F' gives 0x1F.
        value = value << 4 | static_cast<uint32_t>(d);
        --digits;
    }
    return true;
}

} // namespace

bool GuidFromText(const char* text, GUID& guid)
{
    if (!text)
        return false;
    const char* p = text;
    uint32_t value = 0;
    if (!readField(p, 8, value))
        return false;
    guid.Data1 = value;
    if (!readField(p, 4, value))
        return false;
    // Four digits reach at most 0xFFFF, so the cast loses nothing.
    guid.Data2 = static_cast<uint16_t>(value);
    if (!readField(p, 4, value))
        return false;
    guid.Data3 = static_cast<uint16_t>(value);
    for (uint8_t& byte : guid.Data4) {
        if (!readField(p, 2, value))
            return false;
        byte = static_cast<uint8_t>(value);
    }
    return true;
}

} // namespace bn
