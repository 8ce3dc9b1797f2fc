/*
 * Implements length-prefixed strings, the COM error object and the per-thread slot that carries it
 * from a failing method to its caller. An object from CreateErrorInfo is filled through its
 * setters, queried for IErrorInfo and given to SetErrorInfo; GetErrorInfo then takes it out of the
 * slot. The object keeps its own copies of the texts and its getters allocate new ones, which the
 * caller frees with SysFreeString.
 */
#include "platform/win32/ErrorInfo.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace win32 {

namespace {

UINT unitsOf(const char16_t* text)
{
    UINT n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

// The error object of CreateErrorInfo: both faces on one object with one count.
class ErrorObject final : public IErrorInfo, public ICreateErrorInfo {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // IUnknown is answered with the IErrorInfo face whichever face is asked, since COM
        // compares IUnknown pointers to tell whether two interfaces are one object.
        if (iid == IID_IUnknown || iid == IID_IErrorInfo)
            *object = static_cast<IErrorInfo*>(this);
        else if (iid == IID_ICreateErrorInfo)
            *object = static_cast<ICreateErrorInfo*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_count; }
    ULONG Release() override
    {
        // The count is kept in a local because m_count is gone after the delete.
        const ULONG left = --m_count;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetGUID(GUID* guid) override
    {
        if (!guid)
            return E_INVALIDARG;
        *guid = m_guid;
        return S_OK;
    }
    HRESULT GetSource(BSTR* source) override { return copyOut(m_source, source); }
    HRESULT GetDescription(BSTR* description) override { return copyOut(m_description, description); }
    HRESULT GetHelpFile(BSTR* helpFile) override { return copyOut(m_helpFile, helpFile); }
    HRESULT GetHelpContext(DWORD* helpContext) override
    {
        if (!helpContext)
            return E_INVALIDARG;
        *helpContext = m_helpContext;
        return S_OK;
    }

    HRESULT SetGUID(const GUID& guid) override
    {
        m_guid = guid;
        return S_OK;
    }
    HRESULT SetSource(const char16_t* source) override { return replace(m_source, source); }
    HRESULT SetDescription(const char16_t* description) override { return replace(m_description, description); }
    HRESULT SetHelpFile(const char16_t* helpFile) override { return replace(m_helpFile, helpFile); }
    HRESULT SetHelpContext(DWORD helpContext) override
    {
        m_helpContext = helpContext;
        return S_OK;
    }

private:
    // Private, so that outside code can end the object only through Release.
    ~ErrorObject()
    {
        SysFreeString(m_source);
        SysFreeString(m_description);
        SysFreeString(m_helpFile);
    }

    static HRESULT copyOut(BSTR held, BSTR* out)
    {
        if (!out)
            return E_INVALIDARG;
        *out = held ? SysAllocStringLen(held, SysStringLen(held)) : nullptr;
        // A text that was never set gives null with S_OK; null counts as out of memory only when
        // there was something to copy.
        return (held && !*out) ? E_OUTOFMEMORY : S_OK;
    }
    static HRESULT replace(BSTR& held, const char16_t* text)
    {
        // Copied before the old text is freed: a failed allocation leaves the field as it was, and
        // `text` may even point into the held string.
        BSTR copy = SysAllocString(text);
        if (text && !copy)
            return E_OUTOFMEMORY;
        SysFreeString(held);
        held = copy;
        return S_OK;
    }

    // Starts at 0; CreateErrorInfo takes the first reference.
    ULONG m_count = 0;
    GUID m_guid = GUID_NULL;
    BSTR m_source = nullptr;
    BSTR m_description = nullptr;
    BSTR m_helpFile = nullptr;
    DWORD m_helpContext = 0;
};

// The thread's error information; released when the thread ends.
struct ThreadErrorSlot {
    IErrorInfo* info = nullptr;
    ~ThreadErrorSlot()
    {
        if (info)
            info->Release();
    }
};
thread_local ThreadErrorSlot t_errorSlot;

} // namespace

BSTR SysAllocStringLen(const char16_t* text, UINT length)
{
    // The largest length let through is 2147483644 units, which keeps the byte count, prefix and
    // terminator together within 32 bits.
    if (length > (std::numeric_limits<uint32_t>::max() - sizeof(uint32_t) - sizeof(char16_t)) / sizeof(char16_t))
        return nullptr;
    // For "ab" the block is 10 bytes: 4 of prefix holding the value 4, 4 of text and 2 of
    // terminator. The BSTR points at byte 4 of it.
    auto* block = static_cast<unsigned char*>(std::malloc(sizeof(uint32_t) + (length + 1) * sizeof(char16_t)));
    if (!block)
        return nullptr;
    const uint32_t bytes = length * sizeof(char16_t);
    std::memcpy(block, &bytes, sizeof bytes);
    auto* chars = reinterpret_cast<char16_t*>(block + sizeof(uint32_t));
    // A null text with a length gives a zeroed string of that length for the caller to fill.
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const char16_t* text)
{
    return text ? SysAllocStringLen(text, unitsOf(text)) : nullptr;
}

void SysFreeString(BSTR text)
{
    // Steps back over the prefix to the address malloc gave; a pointer that did not come from the
    // allocators here must not be passed.
    if (text)
        std::free(reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t));
}

UINT SysStringLen(BSTR text)
{
    if (!text)
        return 0;
    uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t), sizeof bytes);
    return bytes / sizeof(char16_t);
}

HRESULT CreateErrorInfo(ICreateErrorInfo** out)
{
    if (!out)
        return E_INVALIDARG;
    // The nothrow form turns a failed allocation into an HRESULT, as no exception may cross a COM
    // call.
    auto* object = new (std::nothrow) ErrorObject;
    if (!object) {
        *out = nullptr;
        return E_OUTOFMEMORY;
    }
    *out = static_cast<ICreateErrorInfo*>(object);
    object->AddRef();
    return S_OK;
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info)
{
    if (reserved != 0)
        return E_INVALIDARG;
    // The new object gains its reference before the old one loses its own, so installing the
    // object already in the slot does not destroy it.
    if (info)
        info->AddRef();
    IErrorInfo* old = t_errorSlot.info;
    t_errorSlot.info = info;
    if (old)
        old->Release();
    return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (reserved != 0)
        return E_INVALIDARG;
    *out = t_errorSlot.info;
    // The slot's reference passes to the caller, so the count stays unchanged and the caller must
    // call Release.
    t_errorSlot.info = nullptr;
    return *out ? S_OK : S_FALSE;
}

} // namespace win32
