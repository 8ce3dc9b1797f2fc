#pragma once
// A token resolver turns a token name and its arguments into a value for the text expander.
// Resolvers live on the caller's stack for one expansion and count nothing.
#include "support/UnkImpl.h"
#include "support/iCallContext.h"

#include <string>

namespace bn {

template <class S>
class iTokenResolver;

template <>
class iTokenResolver<std::string> : public iStackUnk_impl {
public:
    // `arguments` holds `count` texts (null when the count is 0). Names compare byte for byte.

    // The value; raises when the token does not resolve.
    virtual std::string GetResolvedToken(const std::string& name, uint32_t count, const std::string* arguments,
                                         iCallContext* context) = 0;
    // Whether the token resolves; the value is worked out and dropped.
    virtual bool CanResolveToken(const std::string& name, uint32_t count, const std::string* arguments,
                                 iCallContext* context) = 0;
    // Whether the token resolved; `value` is written only when it did. May raise.
    virtual bool ResolveToken(const std::string& name, uint32_t count, const std::string* arguments, std::string& value,
                              iCallContext* context) = 0;

protected:
    ~iTokenResolver() = default;
};

} // namespace bn
