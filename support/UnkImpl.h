#pragma once
// IUnknown implementations that the library's classes derive from. I is the interface that
// QueryInterface answers besides IUnknown, B the class derived from. Every id answered gives
// the same address. Stack and static objects count nothing: AddRef and Release answer
// kNotCounted. Heap objects count references and delete themselves at zero.
#include "support/InterfaceId.h"

namespace bn {

namespace detail {

// Writes the face for the id, AddRefs through it and answers S_OK; otherwise null and
// E_NOINTERFACE.
template <class Self>
HRESULT answerFace(Self* self, void* face, void** object)
{
    if (!face) {
        *object = nullptr;
        return win32::E_NOINTERFACE;
    }
    *object = face;
    self->AddRef();
    return win32::S_OK;
}

// QueryInterface of a one-interface object: IUnknown and I answer the same face.
template <class I, class Self>
HRESULT queryOne(Self* self, const IID& iid, void** object)
{
    if (!object)
        return win32::E_POINTER;
    I* face = static_cast<I*>(self);
    void* answer = nullptr;
    if (iid == win32::IID_IUnknown)
        answer = static_cast<IUnknown*>(face);
    else if (iid == IIDOf<I>())
        answer = face;
    return answerFace(self, answer, object);
}

} // namespace detail

class iStackUnk_impl : public IUnknown {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        if (!object)
            return win32::E_POINTER;
        return detail::answerFace(this, iid == win32::IID_IUnknown ? static_cast<IUnknown*>(this) : nullptr, object);
    }
    ULONG AddRef() override { return kNotCounted; }
    ULONG Release() override { return kNotCounted; }

protected:
    ~iStackUnk_impl() = default;
};

template <class I, class B>
class iOneInterfaceUnkImpl : public B {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override { return detail::queryOne<I>(this, iid, object); }
    ULONG AddRef() override { return kNotCounted; }
    ULONG Release() override { return kNotCounted; }
};

template <class I1, class I2, class B>
class iTwoInterfaceUnkImpl : public B {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        if (!object)
            return win32::E_POINTER;
        void* answer = nullptr;
        if (iid == win32::IID_IUnknown)
            answer = static_cast<IUnknown*>(static_cast<I1*>(this));
        else if (iid == IIDOf<I1>())
            answer = static_cast<I1*>(this);
        else if (iid == IIDOf<I2>())
            answer = static_cast<I2*>(this);
        return detail::answerFace(this, answer, object);
    }
    ULONG AddRef() override { return kNotCounted; }
    ULONG Release() override { return kNotCounted; }
};

// The reference count of a tOneInterfaceUnkImpl. Plain, not interlocked: an object stays on
// the thread that made it.
template <class T>
class tTypeBaseUnk {
protected:
    int32_t m_RefCount = 0;
};

template <class I, class B>
class tOneInterfaceUnkImpl : public B, public tTypeBaseUnk<tOneInterfaceUnkImpl<I, B>> {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override { return detail::queryOne<I>(this, iid, object); }
    ULONG AddRef() override { return static_cast<ULONG>(++this->m_RefCount); }
    ULONG Release() override
    {
        const int32_t left = --this->m_RefCount;
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // After the interface's operations; the only way a heap object is deleted.
    virtual ~tOneInterfaceUnkImpl() = default;
};

} // namespace bn
