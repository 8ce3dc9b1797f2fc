/*
 * Keeps a process-wide map from class id to factory function and creates objects through it.
 * Registering, revoking and looking up take the same mutex, but a factory is called after the lock
 * is released. IIDFromString stands apart from the table: it parses the text form of an id without
 * touching shared state.
 */
#include "platform/win32/ClassTable.h"

#include <map>
#include <mutex>
#include <tuple>

namespace win32 {

namespace {

// std::map needs an ordering and GUID offers only equality, so the fields are compared one after
// another.
struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const
    {
        return std::tie(a.Data1, a.Data2, a.Data3, a.Data4[0], a.Data4[1], a.Data4[2], a.Data4[3], a.Data4[4],
                        a.Data4[5], a.Data4[6], a.Data4[7])
            < std::tie(b.Data1, b.Data2, b.Data3, b.Data4[0], b.Data4[1], b.Data4[2], b.Data4[3], b.Data4[4],
                       b.Data4[5], b.Data4[6], b.Data4[7]);
    }
};

// Registrations are process-wide like COM's class table, so threads share it.
struct Table {
    std::mutex mutex;
    std::map<GUID, ClassFactory, GuidLess> factories;
};

Table& table()
{
    // Built on first use, which C++ makes thread-safe, so registration also works from static
    // initialisers in other source files.
    static Table instance;
    return instance;
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

void RegisterInprocClass(const CLSID& clsid, ClassFactory factory)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    t.factories[clsid] = std::move(factory);
}

void RevokeInprocClass(const CLSID& clsid)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    t.factories.erase(clsid);
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD context, const IID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if ((context & CLSCTX_INPROC_SERVER) == 0)
        return REGDB_E_CLASSNOTREG;
    // A copy, so the factory stays callable if another thread revokes or replaces the class once
    // the lock is gone.
    ClassFactory factory;
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        auto found = t.factories.find(clsid);
        if (found == t.factories.end())
            return REGDB_E_CLASSNOTREG;
        factory = found->second;
    }
    // The factory runs outside the lock: it may create further objects.
    const HRESULT hr = factory(outer, iid, object);
    // Failure codes are negative; success codes other than S_OK keep the object.
    if (hr < 0)
        *object = nullptr;
    return hr;
}

HRESULT IIDFromString(const char16_t* text, IID* iid)
{
    if (!iid)
        return E_INVALIDARG;
    if (!text)
        return CO_E_IIDSTRING;
    // Field widths in hex digits; the fourth group is the first two bytes of Data4.
    static constexpr int groups[] = {8, 4, 4, 4, 12};
    // Parsing into a local array leaves *iid untouched until the whole text has been accepted.
    uint8_t bytes[16] = {};
    int byteIndex = 0;
    const char16_t* p = text;
    if (*p++ != u'{')
        return CO_E_IIDSTRING;
    for (int g = 0; g < 5; ++g) {
        if (g > 0 && *p++ != u'-')
            return CO_E_IIDSTRING;
        for (int i = 0; i < groups[g]; i += 2) {
            const int hi = hexValue(p[0]);
            // p[1] is read only after p[0] proved to be a digit, so a text that ends early is not
            // read past its terminator.
            const int lo = hi < 0 ? -1 : hexValue(p[1]);
            if (lo < 0)
                return CO_E_IIDSTRING;
            bytes[byteIndex++] = static_cast<uint8_t>(hi << 4 | lo);
            p += 2;
        }
    }
    if (*p++ != u'}' || *p != 0)
        return CO_E_IIDSTRING;
    // The first three fields are written most significant digit first, so "00000001" gives Data1 =
    // 1 on any byte order. Data4 is copied byte by byte.
    iid->Data1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    iid->Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    iid->Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
        iid->Data4[i] = bytes[8 + i];
    return S_OK;
}

} // namespace win32
