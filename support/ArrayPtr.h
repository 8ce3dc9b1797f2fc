#pragma once
// Owning pointers to arrays made with array new.
#include <cstddef>

namespace bn {

template <class T>
class PtrBase {
public:
    T* Get() const { return m_p; }
    bool IsSet() const { return m_p != nullptr; }
    explicit operator bool() const { return m_p != nullptr; }

protected:
    PtrBase() = default;
    ~PtrBase() = default;
    T* m_p = nullptr;
};

template <class T>
class Array_PtrBase : public PtrBase<T> {
protected:
    Array_PtrBase() = default;
    ~Array_PtrBase() { free(); }

    // A failure while freeing is swallowed; the old array is gone either way.
    void free() noexcept
    {
        T* p = this->m_p;
        this->m_p = nullptr;
        try {
            delete[] p;
        } catch (...) {
        }
    }
};

template <class T>
class ArrayPtr : public Array_PtrBase<T> {
public:
    ArrayPtr() = default;
    ArrayPtr(const ArrayPtr&) = delete;
    ArrayPtr& operator=(const ArrayPtr&) = delete;

    // Frees the current array, then holds `array` (made with new T[...], or null).
    void Reset(T* array = nullptr)
    {
        this->free();
        this->m_p = array;
    }
    // Frees the current array, then holds a new one of `count` elements.
    T* Allocate(std::size_t count)
    {
        this->free();
        this->m_p = new T[count];
        return this->m_p;
    }
    // Gives the array up without freeing it.
    T* Detach()
    {
        T* p = this->m_p;
        this->m_p = nullptr;
        return p;
    }
    // Frees the current array and takes `other`'s over.
    void TakeFrom(ArrayPtr& other) { Reset(other.Detach()); }
};

} // namespace bn
