/*
 * Exercises the win32 namespace's identifier parsing, table of in-process classes, error objects
 * and last-error number. The class table is shared state, so its test revokes what it registers.
 * Error object and last error belong to a thread; a second thread, joined at once, shows that each
 * has its own.
 */
#include "platform/win32/ClassTable.h"
#include "platform/win32/ErrorInfo.h"
#include "platform/win32/LastError.h"

#include <gtest/gtest.h>

#include <thread>

using namespace win32;

namespace {

constexpr GUID kClass = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};

TEST(IIDFromString, ReadsOnlyTheExactRegistryForm)
{
    IID iid = GUID_NULL;
    EXPECT_EQ(IIDFromString(u"{4AE5B8F1-1F4A-11d3-B325-0050040E255A}", &iid), S_OK);
    const IID expected = {0x4AE5B8F1, 0x1F4A, 0x11D3, {0xB3, 0x25, 0x00, 0x50, 0x04, 0x0E, 0x25, 0x5A}};
    EXPECT_EQ(iid, expected);

    // Each text breaks the form in one way: no braces, a trailing blank, a missing hyphen, a digit
    // too few, a letter that is no hex digit, no closing brace, nothing at all.
    for (const char16_t* bad :
         {u"4AE5B8F1-1F4A-11d3-B325-0050040E255A", u"{4AE5B8F1-1F4A-11d3-B325-0050040E255A} ",
          u"{4AE5B8F11F4A-11d3-B325-0050040E255A}", u"{4AE5B8F1-1F4A-11d3-B325-0050040E255}",
          u"{4AE5B8F1-1F4A-11d3-B325-0050040E255G}", u"{4AE5B8F1-1F4A-11d3-B325-0050040E255A", u""}) {
        IID untouched = GUID_NULL;
        EXPECT_EQ(IIDFromString(bad, &untouched), CO_E_IIDSTRING);
        EXPECT_EQ(untouched, GUID_NULL);
    }
}

TEST(CoCreateInstance, CreatesRegisteredClassesOnly)
{
    // A dummy non-null value, never dereferenced, makes it visible that failure sets the output to
    // null.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);

    // Any in-process object will do; an error object is one.
    RegisterInprocClass(kClass, [](IUnknown*, const IID& iid, void** out) {
        ICreateErrorInfo* made = nullptr;
        const HRESULT hr = CreateErrorInfo(&made);
        if (hr < 0)
            return hr;
        const HRESULT answer = made->QueryInterface(iid, out);
        // Drops the creator's reference. After a successful QueryInterface only the caller's
        // remains, hence the 0 from Release below.
        made->Release();
        return answer;
    });
    ASSERT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IErrorInfo, &object), S_OK);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<IErrorInfo*>(object)->Release(), 0u);

    // The class is still registered here, so the refusal is due to the requested context alone.
    EXPECT_EQ(CoCreateInstance(kClass, nullptr, 0x4 /* local server */, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
    RevokeInprocClass(kClass);
    EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
}

TEST(ErrorInfo, ThreadSlotHandsTheObjectOverOnce)
{
    ICreateErrorInfo* create = nullptr;
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetDescription(u"disc not found");
    IErrorInfo* info = nullptr;
    ASSERT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
    create->Release();
    ASSERT_EQ(SetErrorInfo(0, info), S_OK);
    // From here the thread's slot alone keeps the object alive.
    info->Release();

    // Another thread has its own slot.
    std::thread([] {
        IErrorInfo* other = nullptr;
        EXPECT_EQ(GetErrorInfo(0, &other), S_FALSE);
        EXPECT_EQ(other, nullptr);
    }).join();

    IErrorInfo* fetched = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &fetched), S_OK);
    BSTR description = nullptr;
    ASSERT_EQ(fetched->GetDescription(&description), S_OK);
    EXPECT_EQ(std::u16string(description), u"disc not found");
    EXPECT_EQ(SysStringLen(description), 14u);
    SysFreeString(description);
    // The slot passed its reference on instead of keeping one, so this release is the last and the
    // next fetch finds nothing.
    EXPECT_EQ(fetched->Release(), 0u);
    EXPECT_EQ(GetErrorInfo(0, &fetched), S_FALSE);
}

TEST(LastError, IsPerThread)
{
    SetLastError(5);
    std::thread([] {
        // A new thread starts at 0 despite the 5 set before, and its 87 must not reach the first
        // thread.
        EXPECT_EQ(GetLastError(), 0u);
        SetLastError(87);
    }).join();
    EXPECT_EQ(GetLastError(), 5u);
}

} // namespace
