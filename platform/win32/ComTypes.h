#pragma once
// The COM basics that the code above this layer names: GUIDs, the IUnknown contract and the
// HRESULTs that COM calls answer. Interfaces are plain abstract structs; nothing here knows
// of any component.
#include "platform/win32/Types.h"

#include <cstdint>

namespace win32 {

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;

// Compares the four 32-bit words, as COM's own comparison does.
bool operator==(const GUID& a, const GUID& b);

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
inline constexpr HRESULT CO_E_IIDSTRING = static_cast<HRESULT>(0x800401F4);

// Class contexts of CoCreateInstance; this layer serves in-process classes only.
inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

// The reference-counting contract every interface starts with. Objects are never deleted
// through it, hence the protected, non-virtual destructor: the slot order stays exactly the
// three operations.
struct IUnknown {
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// The interface id of a stand-in interface; the primary template has none, so callers can
// tell by a requires-expression whether an interface is identified here.
template <class I>
struct InterfaceId {
};

template <>
struct InterfaceId<IUnknown> {
    static const IID& iid() { return IID_IUnknown; }
};

} // namespace win32
