#include "common/LibraryIdentity.h"

// The version block of the library, readable by tools that inspect the file.
extern "C" __attribute__((visibility("default"))) const char* TNCommon362FileVersion()
{
    return TNCommon362::FileVersion;
}
