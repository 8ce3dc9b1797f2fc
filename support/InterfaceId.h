#pragma once
// Interface ids. A library interface keeps its id as text and answers it from a static
// GetIID() that parses the text once; the stand-in interfaces of the platform layer have
// theirs in win32::InterfaceId.
#include "support/iUnknown.h"

namespace bn {

// The id in `text` (without braces); a text that does not parse leaves the rest zero, and
// nothing reports it.
GUID InterfaceIdFromText(const char* text);

template <class I>
const IID& IIDOf()
{
    if constexpr (requires { win32::InterfaceId<I>::iid(); })
        return win32::InterfaceId<I>::iid();
    else
        return I::GetIID();
}

} // namespace bn

// Declares the static GetIID of an interface; BN_DEFINE_IID gives its body.
#define BN_DECLARE_IID static const ::bn::IID& GetIID()
#define BN_DEFINE_IID(Interface, text)                                                                                 \
    const ::bn::IID& Interface::GetIID()                                                                               \
    {                                                                                                                  \
        static const ::bn::IID parsed = ::bn::InterfaceIdFromText(text);                                               \
        return parsed;                                                                                                 \
    }
