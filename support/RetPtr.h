#pragma once
// Smart pointers through which library functions hand interfaces to their callers. Each
// holds one interface pointer and owns one reference to it.
//
//   RetPtr<T>         may be empty: the result where "no object" is a valid answer.
//   ValidRetPtr<T>    never empty: the result of functions that always produce an object.
//   AltValidRetPtr<T> how a function hands its local ValidRetPtr on: built from it (adds a
//                     reference) or from a pointer a creation call just returned (takes it
//                     over); the caller's ValidRetPtr is then built from it.
//
// The Valid kinds never test for null: a null pointer there is a programming error. Every
// release takes the pointer and empties the holder before it calls Release, so a Release
// that leads back to the holder finds it empty.
#include "support/iUnknown.h"

namespace bn {

template <class T>
class CommonRetPtrBase {
public:
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }

protected:
    CommonRetPtrBase() = default;
    explicit CommonRetPtrBase(T* p) : m_p(p) { }
    ~CommonRetPtrBase() = default;

    T* take()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

    T* m_p = nullptr;
};

template <class T>
class RetPtrBase : public CommonRetPtrBase<T> {
public:
    bool IsEmpty() const { return this->m_p == nullptr; }
    explicit operator bool() const { return this->m_p != nullptr; }

protected:
    RetPtrBase() = default;
    explicit RetPtrBase(T* p) : CommonRetPtrBase<T>(p) { }
    ~RetPtrBase()
    {
        if (T* p = this->take())
            p->Release();
    }
};

template <class T>
class ValidRetPtr;

template <class T>
class RetPtr : public RetPtrBase<T> {
public:
    RetPtr() = default;
    // Adds a reference when not null.
    RetPtr(T* p) : RetPtrBase<T>(p)
    {
        if (p)
            p->AddRef();
    }
    RetPtr(const ValidRetPtr<T>& other) : RetPtrBase<T>(other.Get()) { this->m_p->AddRef(); }
    RetPtr(const RetPtr& other) : RetPtr(other.Get()) { }
    RetPtr& operator=(const RetPtr&) = delete;
};

template <class T>
class ValidRetPtrBase : public CommonRetPtrBase<T> {
protected:
    explicit ValidRetPtrBase(T* p) : CommonRetPtrBase<T>(p) { }
    ~ValidRetPtrBase() { this->take()->Release(); }
};

template <class T>
class ValidRetPtr : public ValidRetPtrBase<T> {
public:
    // Adds a reference to a live object.
    explicit ValidRetPtr(T* p) : ValidRetPtrBase<T>(p) { p->AddRef(); }
    // Adds a reference to the live pointer at the address.
    explicit ValidRetPtr(T** address) : ValidRetPtr(*address) { }
    // Takes the pointer's reference over when attach is set; otherwise adds one.
    ValidRetPtr(T* p, bool attach) : ValidRetPtrBase<T>(p)
    {
        if (!attach)
            p->AddRef();
    }
    // Also builds from an AltValidRetPtr.
    ValidRetPtr(const ValidRetPtr& other) : ValidRetPtr(other.Get()) { }
    ValidRetPtr& operator=(const ValidRetPtr&) = delete;
};

template <class T>
class AltValidRetPtr : public ValidRetPtr<T> {
public:
    AltValidRetPtr(const ValidRetPtr<T>& other) : ValidRetPtr<T>(other.Get()) { }
    // Takes over the reference of a pointer that a creation call just returned.
    explicit AltValidRetPtr(T* created) : ValidRetPtr<T>(created, true) { }
    AltValidRetPtr(const AltValidRetPtr& other) : ValidRetPtr<T>(other.Get()) { }
    AltValidRetPtr& operator=(const AltValidRetPtr&) = delete;
};

} // namespace bn
