#pragma once
// Shared pieces of the call-context tests: a private registry store per test, raw registry
// values written and read past the library, and a wide text buffer (the library has none).
#include "support/iFillTextBuf.h"

#include "platform/win32/Registry.h"

#include "tests/fixtures/IsolatedTest.h"

#include <cstring>
#include <string>

namespace bn::test {

class CallContextTest : public quorvane::test::IsolatedTest {
protected:
    // Writes a value below HKEY_CURRENT_USER, creating the key.
    static void putValue(const char* keyPath, const char* name, DWORD type, const void* data, DWORD size)
    {
        win32::HKEY key{};
        ASSERT_EQ(win32::RegCreateKeyExA(win32::HKEY_CURRENT_USER, keyPath, 0, nullptr, 0,
                                         win32::access::KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  0);
        ASSERT_EQ(win32::RegSetValueExA(key, name, 0, type, static_cast<const win32::BYTE*>(data), size), 0);
        win32::RegCloseKey(key);
    }
    static void putText(const char* keyPath, const char* name, const char* text)
    {
        putValue(keyPath, name, win32::regtype::REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
    }
    static void putNumber(const char* keyPath, const char* name, DWORD number)
    {
        putValue(keyPath, name, win32::regtype::REG_DWORD, &number, sizeof number);
    }

    // The value's type and bytes below HKEY_CURRENT_USER; type 0 and "" when it is missing.
    static std::string readValue(const char* keyPath, const char* name, DWORD* type)
    {
        *type = 0;
        win32::HKEY key{};
        if (win32::RegOpenKeyExA(win32::HKEY_CURRENT_USER, keyPath, 0, win32::access::KEY_READ, &key) != 0)
            return "";
        char data[256];
        DWORD size = sizeof data;
        const LONG result =
            win32::RegQueryValueExA(key, name, nullptr, type, reinterpret_cast<win32::BYTE*>(data), &size);
        win32::RegCloseKey(key);
        return result == 0 ? std::string(data, size) : "";
    }
};

// A wide text buffer on the stack.
class WideTextBuffer : public iFillTextBufWithDefault<char16_t> {
public:
    explicit WideTextBuffer(std::u16string text) : m_text(std::move(text)) { }
    HRESULT QueryInterface(const IID&, void** object) override
    {
        *object = nullptr;
        return win32::E_NOINTERFACE;
    }
    ULONG AddRef() override { return kNotCounted; }
    ULONG Release() override { return kNotCounted; }
    void SetText(const char16_t* text) override { m_text = text; }
    void SetText(const char16_t* text, uint32_t length) override { m_text.assign(text, length); }
    const char16_t* GetText() override { return m_text.c_str(); }

    const std::u16string& text() const { return m_text; }

private:
    std::u16string m_text;
};

} // namespace bn::test
