/*
 * Makes a tVirtStr on the heap and puts it straight into the ValidRetPtr that is answered. The
 * overloads differ only in the constructor they pick, by character type and by whether a length is
 * given.
 */
#include "support/CreateVirtStr.h"

#include "support/tVirtStr.h"

namespace bn {

ValidRetPtr<iVirtStr> CreateVirtStr(const char* narrow)
{
    return ValidRetPtr<iVirtStr>(new tVirtStr(narrow));
}

ValidRetPtr<iVirtStr> CreateVirtStr(const char16_t* wide)
{
    return ValidRetPtr<iVirtStr>(new tVirtStr(wide));
}

ValidRetPtr<iVirtStr> CreateVirtStr(const char* narrow, uint32_t length)
{
    return ValidRetPtr<iVirtStr>(new tVirtStr(narrow, length));
}

ValidRetPtr<iVirtStr> CreateVirtStr(const char16_t* wide, uint32_t length)
{
    return ValidRetPtr<iVirtStr>(new tVirtStr(wide, length));
}

ValidRetPtr<iVirtStr> CreateNarrowVirtStr(const char* narrow, uint32_t length)
{
    return CreateVirtStr(narrow, length);
}

} // namespace bn
