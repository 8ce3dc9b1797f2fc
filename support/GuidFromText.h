#pragma once
#include "support/iUnknown.h"

namespace bn {

// Reads a GUID from its text, leniently: every character that is not a hexadecimal digit is
// skipped, so braces and hyphens may be there or not. Data1 takes the first 8 digits, Data2
// and Data3 4 each, the 8 bytes of Data4 2 each. A text that ends early answers false; the
// fields read until then stay written. Whatever follows the 32nd digit is not looked at.
bool GuidFromText(const char* text, GUID& guid);

} // namespace bn
