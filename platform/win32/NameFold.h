#pragma once
// The form under which registry and environment names compare without case.
#include <string>
#include <string_view>

namespace win32 {

// Names compare as Windows compares them: each character upper-cased on its own
// (simple mapping, no length change). Text is UTF-8; bytes that are not valid UTF-8
// are kept as they are, so every name still has exactly one folded form.
std::string foldName(std::string_view name);

// True when the two names differ only in letter case.
bool sameName(std::string_view a, std::string_view b);

} // namespace win32
