#pragma once
// Text buffers: how a caller hands a text into an operation and gets a text back without a
// string object crossing the interface. The caller makes the buffer with a starting text,
// passes it, and reads it back after the call; an operation that finds nothing leaves the
// starting text, so it doubles as the default.
//
// The layouts are shared between modules: the operations that nothing implements keep their
// places and throw the bare text naming them. The wide forms are declared for the call
// context's wide operations; the library has no wide implementation.
#include "support/InterfaceId.h"
#include "support/ThrowText.h"

#include <cstdint>

namespace bn {

template <class C>
class iFillTextBuf : public iUnknown {
public:
    BN_DECLARE_IID;

    virtual void Spare1() { ThrowText("{7783F5F0-5841-11d2-BA44-121A64000000}"); }
    virtual void Spare2() { ThrowText("{7783F5F1-5841-11d2-BA44-121A64000000}"); }
    // Replaces the held text by a zero-terminated text.
    virtual void SetText(const C* text) = 0;
    // Replaces the held text by `length` units of a text.
    virtual void SetText(const C* text, uint32_t length) = 0;
    virtual void Spare5() { ThrowText("{7783F5FE-5841-11d2-BA44-121A64000000}"); }
    virtual void Spare6() { ThrowText("{7783F5FF-5841-11d2-BA44-121A64000000}"); }

protected:
    ~iFillTextBuf() = default;
};

template <class C>
class iFillTextBufWithDefault : public iFillTextBuf<C> {
public:
    BN_DECLARE_IID;

    virtual void DefSpare1() { ThrowText("{440EFB20-58AA-11d2-8202-80C320524153}"); }
    virtual void DefSpare2() { ThrowText("{440EFB21-58AA-11d2-8202-80C320524153}"); }
    // The held text, zero-terminated; valid until the next SetText.
    virtual const C* GetText() = 0;
    virtual void DefSpare4() { ThrowText("{440EFB2E-58AA-11d2-8202-80C320524153}"); }
    virtual void DefSpare5() { ThrowText("{440EFB2F-58AA-11d2-8202-80C320524153}"); }

protected:
    ~iFillTextBufWithDefault() = default;
};

template <>
const IID& iFillTextBuf<char>::GetIID();
template <>
const IID& iFillTextBufWithDefault<char>::GetIID();

} // namespace bn
