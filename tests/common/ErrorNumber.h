#pragma once
#include "platform/vb/Error.h"

#include <functional>

// The VB error number a call raises, or 0 when it raises none.
inline int errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const vb::Error& e) {
        return e.number();
    }
    return 0;
}
