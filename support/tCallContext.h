#pragma once
// How library code reaches the current thread's call context: a stack object that finds the
// thread's default context in the shared TLS slot, making one when the thread has none, and
// forwards every operation to it. The first tCallContext on a thread owns the context it
// made: when it ends, the slot is emptied and the context destroyed. Stack objects end in
// reverse order, so the owner is the outermost.
//
// It counts nothing itself (AddRef and Release answer 0x11111111), and QueryInterface answers
// the tCallContext, not the context it forwards to. Orders 3 and 119 to 154 keep their
// reserved traps and order 19 its failure text; everything from 4 to 118 is forwarded.
#include "support/ComPtr.h"
#include "support/UnkImpl.h"
#include "support/iCallContext.h"

namespace bn {

#define BN_CC_FORWARD(type, name, params, args, ...)                                                                   \
    type name params override                                                                                          \
    {                                                                                                                  \
        return m_Context->name args;                                                                                   \
    }
#define BN_CC_FORWARD_OP(type, name, params, args) BN_CC_FORWARD(type, name, params, args)

class tCallContext : public iOneInterfaceUnkImpl<iCallContext, iCallContext> {
public:
    // Attaches to the thread's context, making it when there is none. Failures (no TLS slot,
    // no memory) leave the constructor; the slot is then unchanged.
    tCallContext();
    // Forwards to the object's own context when it offers iCallContext; otherwise (or for a
    // null object) attaches as above.
    explicit tCallContext(IUnknown* context);
    // Empties the slot when this object filled it, then drops its reference.
    ~tCallContext();
    tCallContext(const tCallContext&) = delete;
    tCallContext& operator=(const tCallContext&) = delete;

    BN_ICALLCONTEXT_OPERATIONS(BN_CC_IGNORE, BN_CC_IGNORE, BN_CC_FORWARD, BN_CC_FORWARD, BN_CC_FORWARD,
                               BN_CC_FORWARD_OP, BN_CC_IGNORE)

    // Whether this object made the thread's context, and whether it put it into the slot.
    bool Created() const { return m_Created; }
    bool Stored() const { return m_Stored; }
    iCallContext* Held() const { return m_Context.Get(); }

private:
    void attach();

    bool m_Created = false;
    bool m_Stored = false;
    ComPtr<iCallContext> m_Context;
    DWORD m_TlsIndex = 0;
};

// The text with its tokens expanded on the calling thread's context (ExpandTokensText): a
// new string, or a copy of the text when nothing was expanded. Outside any other
// tCallContext this makes a context for the one call. The numbers are handed on.
ValidRetPtr<iVirtStr> ExpandTokens(iVirtStr* text, uint32_t number1, uint32_t number2);

} // namespace bn
