#pragma once
// Resolves "env" and "env_percent" (the same): the environment variable named by the first
// argument, as %NAME% expands. A variable that is not set resolves to "%NAME%" itself.
#include "support/iTokenResolver.h"

namespace bn {

template <class S>
class tEnvVarTokenResolver;

template <>
class tEnvVarTokenResolver<std::string> : public iTokenResolver<std::string> {
public:
    std::string GetResolvedToken(const std::string& name, uint32_t count, const std::string* arguments,
                                 iCallContext* context) override;
    bool CanResolveToken(const std::string& name, uint32_t count, const std::string* arguments,
                         iCallContext* context) override;
    // Not resolved for another name, no argument or a failed expansion. A value longer than
    // 254 characters raises bnSimpleError "The destination buffer was too small...".
    bool ResolveToken(const std::string& name, uint32_t count, const std::string* arguments, std::string& value,
                      iCallContext* context) override;
};

} // namespace bn
