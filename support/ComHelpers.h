#pragma once
// Checked COM helpers: they throw bnCOMError where the system call fails.
#include "support/iUnknown.h"

namespace bn {

// Reads an interface id in registry form, "{4AE5B8F1-1F4A-11d3-B325-0050040E255A}", into
// `iid` and answers it; anything else throws "Invalid GUID Id (Narrow)".
GUID IIDFromNarrowString(GUID& iid, const char* text);

// A new in-process object of the class, asked for the interface; the caller owns the
// reference. Failure throws "CoCreateInstanceX Failed".
IUnknown* CoCreateInstanceX(const GUID& clsid, const IID& iid);

} // namespace bn
