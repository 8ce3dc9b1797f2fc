// The default call context: registry reads behind the override maps, expansion, object
// creation and the small services.
#include "CallContextFixture.h"
#include "TestObjects.h"

#include "support/ComPtr.h"
#include "support/CreateVirtStr.h"
#include "support/bnException.h"
#include "support/tDefaultBaseCallContext.h"
#include "support/tStackTextBuf.h"
#include "support/tStackVirtStr.h"

#include "platform/win32/ClassTable.h"
#include "platform/win32/WindowHooks.h"

#include <string>
#include <vector>

using namespace bn;
using bn::test::thrownText;
using bn::test::WideTextBuffer;

namespace {

// The texts thrown for a stored value of the wrong type: the first when a text read meets a
// number, the second when a number read meets a text.
constexpr const char* kNotString = "{6935BF10-3DA9-11d2-BA10-16A35C000000}";
constexpr const char* kNotDWord = "{540B1420-4292-11d2-BA15-6C876A000000}";
// The override is found only under this exact spelling, long root name included.
constexpr const char* kSourceWindow = "HKEY_CURRENT_USER\\Software\\Microsoft\\DevStudio\\5.0\\Format\\Source Window";

class DefaultCallContextTest : public test::CallContextTest {
protected:
    ComPtr<iCallContext> context{new tDefaultBaseCallContext};

    // The buffer carries the default in and the answer out. A read that finds nothing leaves the
    // start text alone, so "NOTFOUND" coming back means that neither an override nor the registry
    // answered.
    std::string regText(const char* path, const char* name, const char* start = "NOTFOUND")
    {
        tStackTextBuf<char> buffer(start);
        context->GetRegStrValue(path, name, 0, 0, &buffer);
        return buffer.GetStoredText();
    }
};

TEST_F(DefaultCallContextTest, TheSeededOverrideAnswersBeforeTheRegistry)
{
    // The registry gets a different font from the override, so the text that comes back tells
    // which of the two answered.
    putText("Software\\Microsoft\\DevStudio\\5.0\\Format\\Source Window", "FontFace", "Consolas");
    EXPECT_EQ(regText(kSourceWindow, "FontFace"), "Tahoma Narrow");
    // The override key is compared exactly; the registry behind it ignores case.
    EXPECT_EQ(regText(kSourceWindow, "fontface"), "Consolas");
    // The short root name leads to the same registry key but makes a different override key, so
    // the override is passed over.
    EXPECT_EQ(regText("HKCU\\Software\\Microsoft\\DevStudio\\5.0\\Format\\Source Window", "FontFace"), "Consolas");
}

TEST_F(DefaultCallContextTest, StringReadsKeepTheTextWhereNothingIsFound)
{
    // The key is written with other capitals than the paths below use, so each hit also shows that
    // key names are matched without regard to case.
    putText("Software\\QuorVAne\\App", "Folder", "C:\\Apps");
    putText("", "AtRoot", "root value");
    // A trailing or doubled backslash is tolerated, but a leading one is not, since it leaves the
    // root name empty. An unknown root or an empty path quietly keeps the start text here, unlike
    // the configuration reads, which throw for a bad root.
    const struct {
        const char* path;
        const char* name;
        const char* text;
    } cases[] = {
        {"HKEY_CURRENT_USER\\Software\\Quorvane\\App", "Folder", "C:\\Apps"},
        {"hkcu\\SOFTWARE\\quorvane\\app\\", "FOLDER", "C:\\Apps"},
        {"HKCU\\Software\\\\Quorvane\\App", "Folder", "C:\\Apps"},
        {"HKCU", "AtRoot", "root value"},
        {"HKCU\\Software\\Quorvane\\App", "Missing", "NOTFOUND"},
        {"HKCU\\Software\\Quorvane\\Missing", "Folder", "NOTFOUND"},
        {"HKLM\\Software\\Quorvane\\App", "Folder", "NOTFOUND"},
        {"HKXX\\Software\\Quorvane\\App", "Folder", "NOTFOUND"},
        {"\\HKCU\\Software\\Quorvane\\App", "Folder", "NOTFOUND"},
        {"", "Folder", "NOTFOUND"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(regText(c.path, c.name), c.text) << c.path << " " << c.name;
}

TEST_F(DefaultCallContextTest, ValuesOfTheWrongTypeThrow)
{
    putNumber("Software\\Quorvane\\App", "Number", 5);
    // "12" takes three bytes with its zero and fits into the four-byte query, so its type is
    // looked at and the read throws. The longer text below does not fit, and that case ends in the
    // default before the type matters.
    putText("Software\\Quorvane\\App", "Short", "12");
    putText("Software\\Quorvane\\App", "Long", "longer than four bytes");
    EXPECT_EQ(thrownText([&] { regText("HKCU\\Software\\Quorvane\\App", "Number"); }), kNotString);
    EXPECT_EQ(thrownText([&] { context->GetRegDWordValue("HKCU\\Software\\Quorvane\\App", "Short", 0, 0, 1); }),
              kNotDWord);
    // Too long for the 4-byte query: the default.
    EXPECT_EQ(context->GetRegDWordValue("HKCU\\Software\\Quorvane\\App", "Long", 0, 0, 9), 9u);
}

TEST_F(DefaultCallContextTest, NumberReads)
{
    putNumber("Software\\Quorvane\\App", "Count", 17);
    // This is the key that "$BrannocValues(Security)" stands for: the name in brackets becomes the
    // last part of a fixed path under the current user's root. The token itself is matched without
    // regard to case.
    putNumber("Software\\QuorVAne\\Brannoc\\1.0\\Dev\\Testing\\BrannocValues\\Security", "Level", 3);
    // The fallback of 99 differs from both stored numbers, so a default cannot pass for a real
    // read.
    const struct {
        const char* path;
        const char* name;
        uint32_t value;
    } cases[] = {
        {"HKCU\\Software\\Quorvane\\App", "Count", 17},     {"HKCU\\Software\\Quorvane\\App", "Missing", 99},
        {"HKCU\\Software\\Quorvane\\Missing", "Count", 99}, {"NOROOT\\Software", "Count", 99},
        {"$BrannocValues(Security)", "Level", 3},           {"$brannocvalues(SECURITY)", "Level", 3},
        {"$BrannocValues(Security)", "Missing", 99},
    };
    for (const auto& c : cases)
        EXPECT_EQ(context->GetRegDWordValue(c.path, c.name, 0, 0, 99), c.value) << c.path << " " << c.name;
}

// Expands "$App" to a path and records what it was asked, to show that paths and names are
// expanded through the interface before anything is looked up.
class ExpandingContext : public tDefaultBaseCallContext {
public:
    // The text is recorded before it is replaced, so the log shows what the caller passed in. The
    // base class still runs afterwards on the result, which keeps the ordinary tokens working.
    bool ExpandTextBuf(iFillTextBufWithDefault<char>* buffer, int32_t number) override
    {
        asked.push_back(buffer->GetText());
        if (std::string(buffer->GetText()) == "$App")
            buffer->SetText("HKCU\\Software\\Quorvane\\App");
        if (std::string(buffer->GetText()) == "$Font")
            buffer->SetText("HKEY_CURRENT_USER\\Software\\Microsoft\\DevStudio\\5.0\\Format\\Source Window");
        return tDefaultBaseCallContext::ExpandTextBuf(buffer, number);
    }
    std::vector<std::string> asked;
};

TEST_F(DefaultCallContextTest, PathsAndNamesAreExpandedFirst)
{
    putText("Software\\Quorvane\\App", "Folder", "C:\\Apps");
    putNumber("Software\\Quorvane\\App", "Count", 4);
    ComPtr<ExpandingContext> expanding(new ExpandingContext);
    tStackTextBuf<char> buffer("NOTFOUND");
    expanding->GetRegStrValue("$App", "Folder", 0, 0, &buffer);
    EXPECT_STREQ(buffer.GetText(), "C:\\Apps");
    // The path is expanded first and then the name, once each. The default text in the caller's
    // buffer is not sent through expansion.
    EXPECT_EQ(expanding->asked, (std::vector<std::string>{"$App", "Folder"}));
    EXPECT_EQ(expanding->GetRegDWordValue("$App", "Count", 0, 0, 0), 4u);

    // The override key is made of the expanded texts.
    expanding->GetRegStrValue("$Font", "FontFace", 0, 0, &buffer);
    EXPECT_STREQ(buffer.GetText(), "Tahoma Narrow");
}

// Records the narrow calls that the wide forms make through the interface.
class NarrowRecorder : public tDefaultBaseCallContext {
public:
    // The record joins the arguments with bars and adds the two numbers, so 1 and 2 show up as 3.
    // It also takes in the buffer's text, which proves that the caller's default reaches the
    // narrow form. The answer has letters outside ASCII to test the conversion back.
    void GetRegStrValue(const char* path, const char* name, int32_t n1, int32_t n2,
                        iFillTextBufWithDefault<char>* buffer) override
    {
        seen = std::string(path) + "|" + name + "|" + buffer->GetText() + "|" + std::to_string(n1 + n2);
        buffer->SetText("Gr\u00fc\u00dfe");
    }
    // Returning one more than the fallback shows that the wide form hands on this method's result:
    // 10 comes back as 11.
    uint32_t GetRegDWordValue(const char* path, const char* name, int32_t n1, int32_t n2, uint32_t fallback) override
    {
        seen = std::string(path) + "|" + name + "|" + std::to_string(n1 + n2);
        return fallback + 1;
    }
    bool ExpandTextBuf(iFillTextBufWithDefault<char>* buffer, int32_t number) override
    {
        seen = std::string(buffer->GetText()) + "|" + std::to_string(number);
        buffer->SetText("expanded \u20ac");
        return true;
    }
    std::string seen;
};

TEST_F(DefaultCallContextTest, WideFormsGoThroughTheNarrowOnes)
{
    ComPtr<NarrowRecorder> recorder(new NarrowRecorder);
    // The accented letters make the test cover conversion in both directions: the path and start
    // text go from wide to narrow, and the answer goes from narrow to wide.
    WideTextBuffer wide(u"start \u00e9");
    recorder->GetRegStrValueW(u"HKCU\\Caf\u00e9", u"Name", 1, 2, &wide);
    EXPECT_EQ(recorder->seen, "HKCU\\Caf\u00e9|Name|start \u00e9|3");
    EXPECT_EQ(wide.text(), u"Gr\u00fc\u00dfe");

    EXPECT_EQ(recorder->GetRegDWordValueW(u"HKCU\\X", u"N", 4, 5, 10), 11u);
    EXPECT_EQ(recorder->seen, "HKCU\\X|N|9");

    WideTextBuffer text(u"$SF(x)");
    EXPECT_TRUE(recorder->ExpandTextBufW(&text, 7));
    EXPECT_EQ(recorder->seen, "$SF(x)|7");
    EXPECT_EQ(text.text(), u"expanded \u20ac");
}

TEST_F(DefaultCallContextTest, WideReadsOfTheRegistry)
{
    putText("Software\\Quorvane\\App", "Folder", "C:\\Caf\u00e9");
    WideTextBuffer wide(u"NOTFOUND");
    context->GetRegStrValueW(u"HKCU\\Software\\Quorvane\\App", u"Folder", 0, 0, &wide);
    EXPECT_EQ(wide.text(), u"C:\\Caf\u00e9");
    // A fresh buffer is needed, since the first one now holds the folder. The default makes the
    // trip to narrow text and back and must arrive unchanged.
    WideTextBuffer missing(u"NOTFOUND");
    context->GetRegStrValueW(u"HKCU\\Software\\Quorvane\\App", u"Missing", 0, 0, &missing);
    EXPECT_EQ(missing.text(), u"NOTFOUND");
}

TEST_F(DefaultCallContextTest, ATextWithoutTokensComesBackAsACopy)
{
    tStackVirtStr text("C:\\Program Files\\Quorvane");
    ValidRetPtr<iVirtStr> expanded = context->ExpandText(&text, 0, 0, 0);
    // The answer must be a new object even when there is nothing to expand: a counted reference to
    // the caller's stack string could outlive it. The cast makes both sides the same interface
    // pointer before they are compared.
    EXPECT_NE(expanded.Get(), static_cast<iVirtStr*>(&text));
    EXPECT_STREQ(expanded->GetNarrow(), "C:\\Program Files\\Quorvane");
    EXPECT_STREQ(context->ExpandTokensText(&text, 0, 0, 0)->GetNarrow(), "C:\\Program Files\\Quorvane");
    EXPECT_STREQ(context->ExpandConfigText(&text, 0, 0, 0)->GetNarrow(), "C:\\Program Files\\Quorvane");

    tStackTextBuf<char> buffer("no tokens");
    // False goes with an untouched buffer, so a caller can tell from the result that no text was
    // replaced.
    EXPECT_FALSE(context->ExpandTextBuf(&buffer, 0));
    EXPECT_STREQ(buffer.GetText(), "no tokens");
    WideTextBuffer wide(u"no tokens");
    EXPECT_FALSE(context->ExpandTextBufW(&wide, 0));
    EXPECT_EQ(wide.text(), u"no tokens");
}

TEST_F(DefaultCallContextTest, CreatesInProcessObjects)
{
    const CLSID clsid = {0x1F2E3D4C, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
    bool gone = false;
    // A successful query gives the caller its reference to the probe. A failed one gives out none,
    // so nobody else would ever delete the probe and the factory has to do it.
    win32::RegisterInprocClass(clsid, [&](IUnknown*, const IID& iid, void** object) {
        auto* probe = new test::Probe(&gone);
        const HRESULT result = probe->QueryInterface(iid, object);
        if (result < 0)
            delete probe;
        return result;
    });
    {
        ValidRetPtr<IUnknown> object = context->CreateObject(clsid, win32::IID_IUnknown);
        // The count of exactly one shows that CreateObject passes on the factory's reference
        // without adding another. Leaving the block drops it, which deletes the probe and sets the
        // flag.
        EXPECT_EQ(test::refCount(object.Get()), 1u);
    }
    EXPECT_TRUE(gone);
    // The exception is caught by hand because its text is checked as well as its type. The class
    // is registered here, so it is the query for the interface that fails.
    try {
        context->CreateObject(clsid, iVirtStr::GetIID());
        FAIL() << "no failure";
    } catch (const bnCOMError& error) {
        EXPECT_STREQ(error.what(), "CoCreateInstanceX Failed");
    }
    // The registered lambda refers to the local flag, so the registration must not outlast this
    // test. The call after it shows that an unknown class fails with the same exception type.
    win32::RevokeInprocClass(clsid);
    EXPECT_THROW(context->CreateObject(clsid, win32::IID_IUnknown), bnCOMError);
}

TEST_F(DefaultCallContextTest, MessageBoxOwnerWindowAndCompanyName)
{
    tStackVirtStr text("Insert the disc");
    tStackVirtStr caption("Setup");
    // This is no real window, just a value that the hooks can hand back and compare.
    auto* window = reinterpret_cast<HWND>(0x42);
    EXPECT_EQ(context->MessageBox(&text, &caption, 0x30, 0, 0, 0, window), 0); // headless
    EXPECT_EQ(context->GetOwnerWindow(0), nullptr);

    std::string shown;
    // The hook notes everything it is given, so the order of text and caption and the owner are
    // all checked at once; style 0x30 appears as 48. Its result of 2 differs from the headless 0
    // and must come back from MessageBox.
    win32::setMessageBoxHook([&](HWND owner, const char* t, const char* c, win32::UINT style) {
        shown = std::string(c) + ":" + t + ":" + std::to_string(style) + (owner == window ? ":owned" : "");
        return 2;
    });
    win32::setFocusHook([window] { return window; });
    EXPECT_EQ(context->MessageBox(&text, &caption, 0x30, 0, 0, 0, window), 2);
    EXPECT_EQ(shown, "Setup:Insert the disc:48:owned");
    EXPECT_EQ(context->GetOwnerWindow(0), window);
    // The hooks stay in place until they are replaced, and the first one refers to local
    // variables, so they are cleared before this function ends.
    win32::setMessageBoxHook({});
    win32::setFocusHook({});

    ValidRetPtr<iVirtStr> first = context->GetCompanyKeyName(0, 0);
    ValidRetPtr<iVirtStr> second = context->GetCompanyKeyName(5, 6);
    EXPECT_STREQ(first->GetNarrow(), "Quorvane");
    EXPECT_STREQ(second->GetNarrow(), "Quorvane");
    // Each call makes its own string, whatever numbers are passed, so callers do not share one
    // object.
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(context->DebugOutput(&text, 0, 0, 0, 0, 0), 0);
}

} // namespace
