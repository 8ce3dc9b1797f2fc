/*
 * Starts from GUID_NULL, so fields the parser never reaches stay zero.
 */
#include "support/InterfaceId.h"

#include "support/GuidFromText.h"

namespace bn {

GUID InterfaceIdFromText(const char* text)
{
    GUID guid = win32::GUID_NULL;
    GuidFromText(text, guid);
    return guid;
}

} // namespace bn
