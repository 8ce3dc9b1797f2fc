#pragma once
// New heap strings (tVirtStr); the answer holds the only reference. A null text makes a null
// string; counted forms copy exactly `length` units, embedded zeros included.
#include "support/iVirtStr.h"

namespace bn {

ValidRetPtr<iVirtStr> CreateVirtStr(const char* narrow);
ValidRetPtr<iVirtStr> CreateVirtStr(const char16_t* wide);
ValidRetPtr<iVirtStr> CreateVirtStr(const char* narrow, uint32_t length);
ValidRetPtr<iVirtStr> CreateVirtStr(const char16_t* wide, uint32_t length);

// A second entry for the counted narrow form, kept for callers that bind it by this name.
ValidRetPtr<iVirtStr> CreateNarrowVirtStr(const char* narrow, uint32_t length);

} // namespace bn
