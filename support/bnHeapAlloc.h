#pragma once
#include <cstddef>

namespace bn {

// A heap buffer of a fixed element count for the length of a scope. The count is not kept.
template <class T>
class bnHeapAlloc {
public:
    explicit bnHeapAlloc(std::size_t count)
        : m_p(new T[count])
    {
    }
    ~bnHeapAlloc() { delete[] m_p; }
    bnHeapAlloc(const bnHeapAlloc&) = delete;
    bnHeapAlloc& operator=(const bnHeapAlloc&) = delete;

    T* Get() const { return m_p; }

private:
    T* m_p;
};

} // namespace bn
