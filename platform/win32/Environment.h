#pragma once
// The process environment as Windows code sees it: names compare without case, and
// TEMP and TMP, when the environment does not set them, name the user's private
// temporary folder (see TempFolder.h).
#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// The variable's value; nothing when it is not set.
std::optional<std::string> getEnv(std::string_view name);

// Sets the variable, or removes it when `value` is nothing. A variable that exists under
// another letter case is the one changed. False for an empty name or one holding "=".
bool setEnv(std::string_view name, std::optional<std::string_view> value);

// Replaces each %NAME% by the variable's value. A name that is not set is left as it is,
// percent signs included, and its closing percent sign may open the next name, as the
// Windows expansion does.
std::string expandEnv(std::string_view text);

} // namespace win32
