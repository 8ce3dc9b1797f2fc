#pragma once
// Small real objects for the support library's tests.
#include "support/UnkImpl.h"
#include "support/iVirtStr.h"

#include <cstdint>
#include <string>

namespace bn::test {

// A counted object that records its deletion.
class Probe : public tOneInterfaceUnkImpl<IUnknown, IUnknown> {
public:
    explicit Probe(bool* deleted) : m_deleted(deleted) { }
    ~Probe() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

// The current count of a counted object, read without changing it.
inline ULONG refCount(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

// The bare text a call throws, or "" when it throws nothing or something else.
template <class F>
std::string thrownText(F&& call)
{
    try {
        call();
    } catch (const char* text) {
        return text;
    } catch (...) {
        return "<not a text>";
    }
    return "";
}

} // namespace bn::test
