#pragma once
// Raising a simple failure: bnSimpleError with the text, an empty error record and, when
// `site` is given, the failure site read from its GUID text.
#include <string>

namespace bn {

[[noreturn]] void ThrowSimpleError(const std::string& text, const char* site = nullptr);

} // namespace bn
