/*
 * Checks the error record that carries a reason text, an error code, a site and an earlier error
 * object. The first tests cover its interfaces, codes, texts and references, and its publication
 * as the thread's COM error information. The later ones hand a record a builder, which receives
 * the text of that record and then, through child builders, those of the errors before it. Records
 * and builders are reference counted, so many of the checks depend on who holds a reference at
 * that moment.
 */
#include "TestObjects.h"

#include "support/CreateVirtStr.h"
#include "support/GuidFromText.h"
#include "support/tBSTR.h"
#include "support/tBasicExInfo.h"
#include "support/tStackVirtStr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace bn;
using bn::test::Probe;
using bn::test::refCount;

namespace {

// A null text makes a record without a reason; the string built from it is then not passed on. The
// local string is released on return, so the record has to keep the text alive by itself.
RetPtr<iExInfo> makeInfo(const char* text, tErrorCode code = tErrorCode(), IUnknown* prior = nullptr)
{
    ValidRetPtr<iVirtStr> s = CreateVirtStr(text);
    return tBasicExInfo::CreateCOMNull(text ? s.Get() : nullptr, code, prior);
}

TEST(ExInfo, QueryInterfaceSharesOneCountBetweenTheFaces)
{
    RetPtr<iExInfo> info = makeInfo("failure");
    ASSERT_FALSE(info.IsEmpty());
    EXPECT_EQ(info->QueryInterface(iExInfo::GetIID(), nullptr), win32::E_INVALIDARG);

    // The pointer starts as its own address, so it is plainly not null and the check below can see
    // that a failed query clears it.
    void* answer = &answer;
    EXPECT_EQ(info->QueryInterface(iVirtStr::GetIID(), &answer), win32::E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);

    ASSERT_EQ(info->QueryInterface(win32::IID_IUnknown, &answer), win32::S_OK);
    EXPECT_EQ(answer, static_cast<void*>(info.Get()));
    // A successful query adds a reference. It is given back here so that the count of 2 below
    // comes from the next query alone.
    static_cast<IUnknown*>(answer)->Release();

    ASSERT_EQ(info->QueryInterface(iAdvExInfo::GetIID(), &answer), win32::S_OK);
    auto* advanced = static_cast<iAdvExInfo*>(answer);
    EXPECT_EQ(refCount(info.Get()), 2u);
    EXPECT_EQ(advanced->Release(), 1u); // the iExInfo reference keeps it alive
    EXPECT_STREQ(info->what(), "failure");
}

TEST(ExInfo, CodesByRecordForm)
{
    // GetHResult gives the stored code only when it is a failing HRESULT and otherwise falls back
    // to 0x8000C009. GetWCode gives the low 16 bits of what is stored, so 0x12345 becomes 0x2345,
    // and a success code keeps its own low bits. Only a cleared code takes them from the fallback,
    // as 0xC009.
    struct Case {
        const char* form;
        tErrorCode code;
        uint32_t hresult;
        uint16_t wcode;
    };
    const Case cases[] = {
        {"Win32", tErrorCode::FromWin32(0x12345), 0x8000C009, 0x2345},
        {"HRESULT failure", tErrorCode::FromHResult(win32::E_FAIL), 0x80004005, 0x4005},
        {"cleared", tErrorCode(), 0x8000C009, 0xC009},
        {"HRESULT success", tErrorCode::FromHResult(win32::S_FALSE), 0x8000C009, 0x0001},
        {"HRESULT zero", tErrorCode::FromHResult(win32::S_OK), 0x8000C009, 0x0000},
    };
    for (const Case& c : cases) {
        RetPtr<iExInfo> info = makeInfo("x", c.code);
        EXPECT_EQ(static_cast<uint32_t>(info->GetHResult()), c.hresult) << c.form;
        EXPECT_EQ(info->GetWCode(), c.wcode) << c.form;
    }
}

TEST(ExInfo, TextsWithAndWithoutAReason)
{
    RetPtr<iExInfo> none = makeInfo(nullptr);
    EXPECT_STREQ(none->what(), "No Reason (NULL Why()) Available (tBasicExInfo)");
    EXPECT_STREQ(none->nwhat(), "No Reason (NULL Why()) Available (tBasicExInfo)");
    EXPECT_EQ(std::u16string(none->wwhat()), u"No Reason (NULL Why()) Available (tBasicExInfo)");

    RetPtr<iExInfo> text = makeInfo("caf\xC3\xA9 closed"); // the source string is gone by now
    EXPECT_STREQ(text->what(), "caf\xC3\xA9 closed");
    // The narrow text is read as UTF-8: the two bytes C3 A9 become the single unit 00E9.
    EXPECT_EQ(std::u16string(text->wwhat()), u"caf\u00E9 closed");
}

TEST(ExInfo, RecordsTheSiteAndHoldsThePriorObject)
{
    bool priorDeleted = false;
    auto* prior = new Probe(&priorDeleted);
    // This reference keeps the probe alive after the record is gone, so that its count can still
    // be read. The count goes from 1 to 2 while the record exists and back to 1 when it is
    // destroyed.
    ComPtr<IUnknown> priorHolder(prior);
    GUID site = win32::GUID_NULL;
    GuidFromText("{4AE5B8F1-1F4A-11d3-B325-0050040E255A}", site);
    {
        tStackVirtStr text("with site");
        RetPtr<iExInfo> info = tBasicExInfo::CreateCOM(text.AsVirtStr(), site, tErrorCode(), prior);
        // The site is asked of the concrete class, hence the cast from the interface.
        EXPECT_EQ(static_cast<tBasicExInfo*>(info.Get())->GetSite(), site);
        EXPECT_EQ(refCount(prior), 2u);
    }
    EXPECT_EQ(refCount(prior), 1u);
    EXPECT_FALSE(priorDeleted);
}

TEST(ExInfo, PublishesItselfAsTheThreadsComErrorInformation)
{
    RetPtr<iExInfo> info = makeInfo("failure");
    ASSERT_EQ(info->SetCOMErrorInfo(), win32::S_OK);

    ComPtr<win32::IErrorInfo> published;
    ASSERT_EQ(win32::GetErrorInfo(0, published.OutAddr()), win32::S_OK);
    tBSTR source;
    ASSERT_EQ(published->GetSource(source.Out()), win32::S_OK);
    EXPECT_EQ(std::u16string(source.Get()), u"Brannoc");
    GUID guid = win32::GUID_NULL;
    published->GetGUID(&guid);
    GUID expected = win32::GUID_NULL;
    // GuidFromText takes the text without braces here and with them in the site test above.
    GuidFromText("4AE5B8F1-1F4A-11d3-B325-0050040E255A", expected);
    EXPECT_EQ(guid, expected);
    tBSTR description;
    published->GetDescription(description.Out());
    EXPECT_GT(win32::SysStringLen(description.Get()), 0u);

    // In COM, fetching the error information also takes it off the thread, so the record must be
    // published again before the second fetch can succeed.
    EXPECT_EQ(info->SetCOMErrorInfoEx(123), win32::S_OK);
    ComPtr<win32::IErrorInfo> again;
    EXPECT_EQ(win32::GetErrorInfo(0, again.OutAddr()), win32::S_OK);
}

// Receives a description level by level; every level writes into one shared log.
class Builder : public iErrorDescBuilder {
public:
    // The log is held by reference and must outlive every builder. The count starts at zero, so
    // whoever creates a builder has to take the first reference.
    Builder(std::vector<std::string>& log, int level, int levels) : m_log(log), m_level(level), m_levels(levels) { }
    HRESULT QueryInterface(const IID&, void** object) override
    {
        *object = nullptr;
        return win32::E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_count; }
    ULONG Release() override
    {
        const ULONG left = --m_count;
        if (left == 0)
            delete this;
        return left;
    }
    // The request is logged even when it is refused. With three levels, level 2 is the last, since
    // 2 + 1 reaches the limit, and it answers null. A new child is returned with one reference
    // that belongs to the caller.
    iErrorDescBuilder* CreateChild() override
    {
        m_log.push_back(std::to_string(m_level) + " child");
        if (m_level + 1 >= m_levels)
            return nullptr;
        auto* child = new Builder(m_log, m_level + 1, m_levels);
        child->AddRef();
        return child;
    }
    HRESULT SetDescriptionText(const char16_t* text) override
    {
        // Each 16-bit unit is cut down to one char, which is right only for ASCII text such as
        // these tests use.
        m_log.push_back(std::to_string(m_level) + " description "
                        + std::string(text, text + std::char_traits<char16_t>::length(text)));
        return win32::S_OK;
    }
    HRESULT SetText(iVirtStr* text) override
    {
        m_log.push_back(std::to_string(m_level) + " text " + text->GetNarrow());
        return win32::S_OK;
    }

private:
protected:
    virtual ~Builder() = default;

private:
    std::vector<std::string>& m_log;
    int m_level;
    int m_levels;
    ULONG m_count = 0;
};

void describe(iExInfo* info, std::vector<std::string>& log, int levels)
{
    // The smart pointer takes the first reference and deletes the builder at the end.
    // BuildDescription belongs to iAdvExInfo, so the record is queried for that interface first.
    ComPtr<iErrorDescBuilder> builder(new Builder(log, 0, levels));
    ComQIPtr<iAdvExInfo>(info)->BuildDescription(builder.Get());
}

TEST(ExInfoDescription, WalksTheChainOfEarlierFailures)
{
    RetPtr<iExInfo> first = makeInfo("disc missing");
    RetPtr<iExInfo> second = makeInfo("copy failed", tErrorCode(), first.Get());
    RetPtr<iExInfo> third = makeInfo("install failed", tErrorCode(), second.Get());

    std::vector<std::string> log;
    describe(third.Get(), log, 10);
    // Each record writes its own text before it asks for a child, newest failure first. The oldest
    // one asks for a child too, although nothing came before it.
    const std::vector<std::string> expected = {"0 text install failed", "0 child", "1 text copy failed", "1 child",
                                               "2 text disc missing",   "2 child"};
    EXPECT_EQ(log, expected);

    log.clear();
    describe(third.Get(), log, 1); // no child: only the text
    EXPECT_EQ(log, (std::vector<std::string>{"0 text install failed", "0 child"}));
}

TEST(ExInfoDescription, PlainComErrorGivesItsDescription)
{
    ComPtr<win32::ICreateErrorInfo> create;
    ASSERT_EQ(win32::CreateErrorInfo(create.OutAddr()), win32::S_OK);
    create->SetDescription(u"server busy");
    // The error object is filled through one interface and read through the other, so the pointer
    // used as the earlier error comes from a query on the same object.
    ComQIPtr<win32::IErrorInfo> plain(create.Get());

    RetPtr<iExInfo> info = makeInfo("call failed", tErrorCode(), plain.Get());
    std::vector<std::string> log;
    describe(info.Get(), log, 10);
    // An earlier error that is not one of these records arrives through SetDescriptionText, not
    // SetText. It also ends the chain: level 1 asks for no child.
    EXPECT_EQ(log, (std::vector<std::string>{"0 text call failed", "0 child", "1 description server busy"}));
}

// A builder whose calls throw: the description swallows it.
class ThrowingBuilder : public Builder {
public:
    using Builder::Builder;
    // What is thrown is a plain C string, not a std::exception, so a handler for standard
    // exceptions alone would let it through.
    HRESULT SetText(iVirtStr*) override { throw "builder failed"; }
};

TEST(ExInfoDescription, NeverThrows)
{
    RetPtr<iExInfo> info = makeInfo("x");
    std::vector<std::string> log;
    ComPtr<iErrorDescBuilder> builder(new ThrowingBuilder(log, 0, 2));
    EXPECT_NO_THROW(ComQIPtr<iAdvExInfo>(info.Get())->BuildDescription(builder.Get()));
    // A null builder is tolerated as well, so callers need not check for one first.
    EXPECT_NO_THROW(ComQIPtr<iAdvExInfo>(info.Get())->BuildDescription(nullptr));
}

} // namespace
