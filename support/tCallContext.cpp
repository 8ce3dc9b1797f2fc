/*
 * Finds or makes the calling thread's context through a TLS slot and undoes that when the owning
 * stack object ends. Both constructors lead to attach unless a given object offers a context
 * itself.
 */
#include "support/tCallContext.h"

#include "support/tDefaultBaseCallContext.h"
#include "support/tFixedToTlsIndex.h"

#include "platform/win32/ThreadLocalStorage.h"

namespace bn {

tCallContext::tCallContext()
{
    attach();
}

tCallContext::tCallContext(IUnknown* context)
{
    ComQIPtr<iCallContext> offered(context);
    if (offered)
        m_Context = offered.Get();
    else
        attach();
}

tCallContext::~tCallContext()
{
    // The slot is emptied before the reference is dropped: its pointer is uncounted, so later
    // lookups would otherwise find a destroyed context.
    if (m_Stored)
        win32::TlsSetValue(m_TlsIndex, nullptr);
    m_Context.Release();
}

void tCallContext::attach()
{
    const DWORD index = tFixedToTlsIndex<0>::GetIndex();
    m_TlsIndex = index;
    auto* context = static_cast<iCallContext*>(win32::TlsGetValue(index));
    if (!context) {
        // The slot holds the pointer without a reference of its own.
        context = new tDefaultBaseCallContext;
        m_Created = true;
        win32::TlsSetValue(index, context);
        m_Stored = true;
    }
    m_Context = context;
}

ValidRetPtr<iVirtStr> ExpandTokens(iVirtStr* text, uint32_t number1, uint32_t number2)
{
    tCallContext context;
    return context.ExpandTokensText(text, static_cast<int32_t>(number1), static_cast<int32_t>(number2), 0);
}

} // namespace bn
