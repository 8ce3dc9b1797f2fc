#pragma once
// The resolver behind the call context's token expansion. It knows
//   WindowsUserName            the logon name
//   Date, Date1 ... Date4      "16th December 2026", "16/12/26", "16/12/2026", "16\12\26", "16\12\2026"
//   Time, DateTime             "9:5:3" and "9:5:3 16//12//2026", each ending in a line feed
//   UserToken(name)            the user token: the machine-wide value, else the per-user one
//   ConfigGroup / CG(group)    the registry path of "QuorUser" or "QuorMachine"
//   SpecialFolderFile / SFF(file, folder[, sub])
//                              rewritten to "$SF(folder[,sub])\file" for the next pass
//   SpecialFolder / SF(folder[, sub])   the folder's path (SpecialFolderToken.h)
// and hands every other name to an environment resolver ("env", "env_percent"). Each of its
// own tokens resolves or raises; dates and times come from the local clock, read once per
// token. Names and group arguments compare byte for byte.
#include "support/tEnvVarTokenResolver.h"

namespace bn {

template <class S>
class tDefaultTokenResolver;

template <>
class tDefaultTokenResolver<std::string> : public iTokenResolver<std::string> {
public:
    std::string GetResolvedToken(const std::string& name, uint32_t count, const std::string* arguments,
                                 iCallContext* context) override;
    bool CanResolveToken(const std::string& name, uint32_t count, const std::string* arguments,
                         iCallContext* context) override;
    bool ResolveToken(const std::string& name, uint32_t count, const std::string* arguments, std::string& value,
                      iCallContext* context) override;

private:
    tEnvVarTokenResolver<std::string> m_Environment;
};

} // namespace bn
