#pragma once
// A TLS slot that its holder allocates and owns: the destructor frees the slot only when this
// holder allocated it.
#include "support/ThrowText.h"

#include "platform/win32/ThreadLocalStorage.h"

namespace bn {

template <class Index>
class bnTLS {
public:
    bnTLS() = default;
    ~bnTLS() { Free(); }
    bnTLS(const bnTLS&) = delete;
    bnTLS& operator=(const bnTLS&) = delete;

    // Throws "{A8E127F0-4BBA-11d2-BA2F-364596000000}" when no slot is free.
    void Allocate()
    {
        Free();
        const DWORD index = win32::TlsAlloc();
        if (index == win32::TLS_OUT_OF_INDEXES)
            ThrowText("{A8E127F0-4BBA-11d2-BA2F-364596000000}");
        m_Index = static_cast<Index>(index);
        m_AllocatedHere = true;
    }

    void Free()
    {
        if (m_AllocatedHere) {
            win32::TlsFree(static_cast<DWORD>(m_Index));
            m_AllocatedHere = false;
        }
    }

    Index GetIndex() const { return m_Index; }
    bool IsAllocatedHere() const { return m_AllocatedHere; }

private:
    Index m_Index = 0;
    bool m_AllocatedHere = false;
};

} // namespace bn
