#pragma once
// Option objects of the call context's configuration reads: each carries the default that a
// read answers when the value or its key is missing. They live on the caller's stack and
// count nothing.
#include "support/ComPtr.h"
#include "support/CreateVirtStr.h"
#include "support/UnkImpl.h"
#include "support/iCallContext.h"

namespace bn {

class tGetConfigValBase : public iOneInterfaceUnkImpl<IUnknown, IUnknown>, public stConfig {
public:
    // Starts at 0; no operation of this system reads it.
    uint32_t m_Options = 0;
};

template <>
class tGetConfigValOpts<int> : public tGetConfigValBase {
public:
    explicit tGetConfigValOpts(int32_t defaultValue = 0) : m_Default(defaultValue) { }
    int32_t m_Default;
};

// The boolean read's option object: the default as 0 or 1.
template <>
class tGetConfigValOpts<bool> : public tGetConfigValBase {
public:
    explicit tGetConfigValOpts(bool defaultValue = false) : m_Default(defaultValue ? 1 : 0) { }
    uint8_t m_Default;
};

template <>
class tGetIntfConfigValOpts<iVirtStr> : public tGetConfigValBase {
public:
    // No default: a read with this object fails.
    tGetIntfConfigValOpts() = default;
    // The default as a new string object made from the text.
    explicit tGetIntfConfigValOpts(const char* defaultText) : m_Default(CreateVirtStr(defaultText)) { }
    ComPtr<iVirtStr> m_Default;
};

} // namespace bn
