#pragma once
// Holders for members and locals. Each holds one interface pointer and owns one reference.
//
//   ComPtr<T>        may be empty, can be reassigned, and can receive a reference from a
//                    function that writes an interface pointer to an address.
//   ComQIPtr<T>      a ComPtr that asks the source for T on construction; empty when the
//                    source is null or does not support T.
//   AltComPtr<T>     keeps a RetPtr's object (adds a reference) or takes over a pointer that
//                    an operation just returned.
//   AltValidComPtr<T> keeps a function's ValidRetPtr result for a scope; never empty.
#include "support/InterfaceId.h"
#include "support/RetPtr.h"

namespace bn {

template <class T>
class CommonComPtrBase {
public:
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }

protected:
    CommonComPtrBase() = default;
    explicit CommonComPtrBase(T* p) : m_p(p) { }
    ~CommonComPtrBase() = default;

    T* m_p = nullptr;
};

template <class T>
class ComPtrBase : public CommonComPtrBase<T> {
public:
    bool IsEmpty() const { return this->m_p == nullptr; }
    explicit operator bool() const { return this->m_p != nullptr; }

protected:
    ComPtrBase() = default;
    explicit ComPtrBase(T* p) : CommonComPtrBase<T>(p) { }
    ~ComPtrBase()
    {
        if (this->m_p)
            this->m_p->Release();
    }
};

template <class T>
class ComPtr : public ComPtrBase<T> {
public:
    ComPtr() = default;
    // Adds a reference when not null.
    ComPtr(T* p) : ComPtrBase<T>(p)
    {
        if (p)
            p->AddRef();
    }
    ComPtr(const ValidRetPtr<T>& other) : ComPtr(other.Get()) { }
    ComPtr(const ComPtr& other) : ComPtr(other.Get()) { }

    // Holding the same pointer again changes nothing. The new reference is taken before the
    // old one goes, so a Release that reaches back into this holder finds it consistent.
    ComPtr& operator=(T* p)
    {
        if (p == this->m_p)
            return *this;
        if (p)
            p->AddRef();
        T* old = this->m_p;
        this->m_p = p;
        if (old)
            old->Release();
        return *this;
    }
    ComPtr& operator=(const ComPtr& other) { return *this = other.Get(); }

    // Empties the holder, then releases what it held.
    void Release()
    {
        if (T* p = this->m_p) {
            this->m_p = nullptr;
            p->Release();
        }
    }

    // Where a function writes a new reference; whatever was held is released first.
    T** OutAddr()
    {
        Release();
        return &this->m_p;
    }
};

template <class T>
class ComQIPtr : public ComPtr<T> {
public:
    ComQIPtr() = default;
    template <class U>
    explicit ComQIPtr(U* source)
    {
        if (!source)
            return;
        void* answer = nullptr;
        if (source->QueryInterface(IIDOf<T>(), &answer) >= 0)
            this->m_p = static_cast<T*>(answer);
    }
};

template <class T>
class AltComPtr : public ComPtrBase<T> {
public:
    // Adds a reference when not empty; the RetPtr keeps its own.
    AltComPtr(const RetPtr<T>& other) : ComPtrBase<T>(other.Get())
    {
        if (this->m_p)
            this->m_p->AddRef();
    }
    // Takes over a reference that an operation just returned.
    explicit AltComPtr(T* returned) : ComPtrBase<T>(returned) { }
    AltComPtr(const AltComPtr&) = delete;
    AltComPtr& operator=(const AltComPtr&) = delete;
};

template <class T>
class ValidComPtrBase : public CommonComPtrBase<T> {
protected:
    explicit ValidComPtrBase(T* p) : CommonComPtrBase<T>(p) { }
    ~ValidComPtrBase() { this->m_p->Release(); }
};

template <class T>
class AltValidComPtr : public ValidComPtrBase<T> {
public:
    AltValidComPtr(const ValidRetPtr<T>& other) : ValidComPtrBase<T>(other.Get()) { this->m_p->AddRef(); }
    AltValidComPtr(const AltValidComPtr&) = delete;
    AltValidComPtr& operator=(const AltValidComPtr&) = delete;
};

} // namespace bn
