/*
 * Turns an environment variable token into its value by putting the name between percent signs and
 * letting the system expand it. The work is done in ResolveToken; the other two methods call it,
 * one turning a refusal into an exception and the other dropping the value. No state is kept
 * between calls, so an answer reflects the environment at that moment.
 */
#include "support/tEnvVarTokenResolver.h"

#include "support/SimpleError.h"

#include "platform/win32/EnvironmentStrings.h"

namespace bn {

namespace {
constexpr DWORD kValueBuffer = 256;
} // namespace

std::string tEnvVarTokenResolver<std::string>::GetResolvedToken(const std::string& name, uint32_t count,
                                                                const std::string* arguments, iCallContext* context)
{
    std::string value;
    if (!ResolveToken(name, count, arguments, value, context))
        ThrowSimpleError("'tEnvVarTokenResolver::GetResolvedToken(...)' should not have been called at this point");
    return value;
}

bool tEnvVarTokenResolver<std::string>::CanResolveToken(const std::string& name, uint32_t count,
                                                        const std::string* arguments, iCallContext* context)
{
    // The test runs the whole expansion, so a value that is too long raises here as well instead
    // of answering false.
    std::string scratch;
    return ResolveToken(name, count, arguments, scratch, context);
}

bool tEnvVarTokenResolver<std::string>::ResolveToken(const std::string& name, uint32_t count,
                                                     const std::string* arguments, std::string& value, iCallContext*)
{
    // The count is tested before arguments[0] is read, so a call without arguments may pass a null
    // array.
    if ((name != "env" && name != "env_percent") || count < 1)
        return false;
    // The source is held in full, so a long name cannot overrun anything; only the value is
    // limited to the buffer.
    const std::string source = "%" + arguments[0] + "%";
    char expanded[kValueBuffer];
    const DWORD length = win32::ExpandEnvironmentStringsA(source.c_str(), expanded, kValueBuffer - 1);
    if (length == 0)
        return false;
    // The returned length counts the terminator. A value of 254 characters gives 255 and fits; one
    // of 255 characters gives 256 and raises.
    if (length > kValueBuffer - 1)
        ThrowSimpleError("The destination buffer was too small to hold the expanded string in "
                         "'tEnvVarTokenResolver::InternalResolve(...)'");
    value = expanded;
    return true;
}

} // namespace bn
