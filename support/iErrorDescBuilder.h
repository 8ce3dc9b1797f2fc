#pragma once
// What a client implements to receive the description of a failure and of the chain of
// failures before it, one builder per level. The library implements none and has no id for
// it; only slots 12, 14 and 15 are used, the others keep their places.
#include "support/iVirtStr.h"

namespace bn {

class iErrorDescBuilder : public iUnknown {
public:
    virtual HRESULT Unused3() { return win32::E_NOTIMPL; }
    virtual HRESULT Unused4() { return win32::E_NOTIMPL; }
    virtual HRESULT Unused5() { return win32::E_NOTIMPL; }
    virtual HRESULT Unused6() { return win32::E_NOTIMPL; }
    virtual HRESULT Unused7() { return win32::E_NOTIMPL; }
    virtual HRESULT Unused8() { return win32::E_NOTIMPL; }
    virtual HRESULT Unused9() { return win32::E_NOTIMPL; }
    virtual HRESULT Unused10() { return win32::E_NOTIMPL; }
    virtual HRESULT Unused11() { return win32::E_NOTIMPL; }
    // A new reference to the builder of the next level, or null.
    virtual iErrorDescBuilder* CreateChild() = 0;
    virtual HRESULT Unused13() { return win32::E_NOTIMPL; }
    virtual HRESULT SetDescriptionText(const char16_t* text) = 0;
    virtual HRESULT SetText(iVirtStr* text) = 0;

protected:
    ~iErrorDescBuilder() = default;
};

} // namespace bn
