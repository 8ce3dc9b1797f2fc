// Configuration values by group path and name, kept in a private registry store.
#include "CallContextFixture.h"
#include "TestObjects.h"

#include "support/ComPtr.h"
#include "support/tDefaultBaseCallContext.h"
#include "support/tGetConfigValOpts.h"
#include "support/tStackVirtStr.h"

#include <functional>
#include <string>

using namespace bn;
using bn::test::thrownText;

namespace {

// The same registry key in two spellings. The context takes the path with its root name, while the
// fixture's putText, putNumber and readValue take it without one, relative to the current user's
// root. The two must be changed together, or a test would write one key and read another.
constexpr const char* kGroup = "HKEY_CURRENT_USER\\Software\\Quorvane\\Atlavie\\3.0\\SpecialFolders";
constexpr const char* kGroupKey = "Software\\Quorvane\\Atlavie\\3.0\\SpecialFolders";

// The helpers turn plain C strings into the stack strings and option objects that the interface
// wants. Those objects live only until the helper returns.
class ConfigValuesTest : public test::CallContextTest {
protected:
    ComPtr<iCallContext> context{new tDefaultBaseCallContext};

    // The options arrive as an rvalue because each caller builds its own, with or without a
    // default. The text is copied into a std::string while the returned string object is still
    // held by the temporary; a bare GetNarrow pointer would dangle after the return.
    std::string getText(const char* group, const char* name, tGetIntfConfigValOpts<iVirtStr>&& options)
    {
        tStackVirtStr path(group);
        tStackVirtStr value(name);
        return context->GetStrConfigVal(&path, &value, &options, 0)->GetNarrow();
    }
    int32_t getNumber(const char* group, const char* name, int32_t fallback)
    {
        tStackVirtStr path(group);
        tStackVirtStr value(name);
        tGetConfigValOpts<int> options(fallback);
        return context->GetInt32ConfigVal(&path, &value, &options, 0);
    }
    bool getBool(const char* group, const char* name, bool fallback)
    {
        tStackVirtStr path(group);
        tStackVirtStr value(name);
        tGetConfigValOpts<bool> options(fallback);
        return context->GetBoolConfigVal(&path, &value, &options, 0);
    }
    // The setters check for result 0 themselves, so a failed write is reported here and not only
    // as a puzzling mismatch in a later read.
    void setText(const char* group, const char* name, const char* text)
    {
        tStackVirtStr path(group);
        tStackVirtStr value(name);
        tStackVirtStr data(text);
        EXPECT_EQ(context->SetStrConfigVal(&path, &value, &data, 0, 0), 0);
    }
    void setNumber(const char* group, const char* name, int32_t number)
    {
        tStackVirtStr path(group);
        tStackVirtStr value(name);
        EXPECT_EQ(context->SetInt32ConfigVal(&path, &value, number, 0, 0), 0);
    }
    void setBool(const char* group, const char* name, bool flag)
    {
        tStackVirtStr path(group);
        tStackVirtStr value(name);
        EXPECT_EQ(context->SetBoolConfigVal(&path, &value, flag, 0, 0), 0);
    }
};

TEST_F(ConfigValuesTest, TextsRoundTripThroughKeysThatWriteCreates)
{
    // This read has to come before the first write: the key does not exist yet, so the default
    // must come back.
    EXPECT_EQ(getText(kGroup, "Data", tGetIntfConfigValOpts<iVirtStr>("C:\\Default")), "C:\\Default");
    setText(kGroup, "Data", "D:\\Quorvane Data");
    DWORD type = 0;
    // The text has 16 characters, and the stored value also holds the terminating zero, which
    // makes 17 bytes.
    EXPECT_EQ(readValue(kGroupKey, "Data", &type), std::string("D:\\Quorvane Data", 17)); // with its zero
    EXPECT_EQ(type, win32::regtype::REG_SZ);
    EXPECT_EQ(getText(kGroup, "Data", tGetIntfConfigValOpts<iVirtStr>("C:\\Default")), "D:\\Quorvane Data");
    // An empty text is a stored value, not a missing one, so the read gives "" and not the default
    // "x".
    setText(kGroup, "Empty", "");
    EXPECT_EQ(getText(kGroup, "Empty", tGetIntfConfigValOpts<iVirtStr>("x")), "");
}

TEST_F(ConfigValuesTest, ATextReadWithoutADefaultFailsEvenWhenTheValueExists)
{
    putText(kGroupKey, "Data", "there");
    const char* noDefault = "{A16C5BE0-E0A8-11d2-B1D9-92BFA5000000}";
    EXPECT_EQ(thrownText([&] { getText(kGroup, "Data", tGetIntfConfigValOpts<iVirtStr>()); }), noDefault);
    // The same failure comes back whether the value is there or not, so a caller cannot leave out
    // the default on the ground that the value is known to exist.
    EXPECT_EQ(thrownText([&] { getText(kGroup, "Missing", tGetIntfConfigValOpts<iVirtStr>()); }), noDefault);
}

TEST_F(ConfigValuesTest, TheDefaultIsACopyOfTheOptionsString)
{
    tGetIntfConfigValOpts<iVirtStr> options("fallback");
    tStackVirtStr path(kGroup);
    tStackVirtStr name("Missing");
    // Holding the answer keeps both strings alive while their addresses are compared. Once
    // released, an address could be used again and the comparison would mean nothing.
    ValidRetPtr<iVirtStr> answer = context->GetStrConfigVal(&path, &name, &options, 0);
    EXPECT_STREQ(answer->GetNarrow(), "fallback");
    EXPECT_NE(answer.Get(), options.m_Default.Get());
}

TEST_F(ConfigValuesTest, NumbersAndBooleans)
{
    EXPECT_EQ(getNumber(kGroup, "Count", 7), 7);
    // A negative number shows that the sign survives storage as an unsigned 32-bit value: -3 is
    // kept as 0xFFFFFFFD.
    setNumber(kGroup, "Count", -3);
    EXPECT_EQ(getNumber(kGroup, "Count", 7), -3);

    setBool(kGroup, "Flag", true);
    DWORD type = 0;
    const std::string stored = readValue(kGroupKey, "Flag", &type);
    EXPECT_EQ(type, win32::regtype::REG_DWORD);
    // The explicit length is needed because the value contains zeros: true is stored as the number
    // 1, low byte first.
    EXPECT_EQ(stored, std::string("\1\0\0\0", 4));
    EXPECT_TRUE(getBool(kGroup, "Flag", false));

    // Any stored number but 0 reads as true, so 2 and 0xFFFFFFFF count as true although setBool
    // writes 1.
    const struct {
        DWORD stored;
        bool read;
    } cases[] = {{0, false}, {1, true}, {2, true}, {0xFFFFFFFF, true}};
    for (const auto& c : cases) {
        putNumber(kGroupKey, "Flag", c.stored);
        // The fallback is the opposite of the expected answer, so a read that wrongly fell back to
        // its default would fail here.
        EXPECT_EQ(getBool(kGroup, "Flag", !c.read), c.read) << c.stored;
    }
    EXPECT_TRUE(getBool(kGroup, "Missing", true));
    EXPECT_FALSE(getBool("HKCU\\Software\\NoSuchGroup", "Flag", false));
}

TEST_F(ConfigValuesTest, AGroupPathOfARootNameOnly)
{
    // With no key after the root name, the value lands directly under the root, which readValue
    // reaches with an empty path. It is written through the short root name and read through the
    // long one, so both must lead to the same place.
    setNumber("HKCU", "TopLevel", 12);
    DWORD type = 0;
    readValue("", "TopLevel", &type);
    EXPECT_EQ(type, win32::regtype::REG_DWORD);
    EXPECT_EQ(getNumber("HKEY_CURRENT_USER", "TopLevel", 0), 12);
}

TEST_F(ConfigValuesTest, RootNamesThatAreNotOneNameTheOperation)
{
    const char* bad = "QUORVANE\\Atlavie";
    // The expected texts for getBool and setBool name the Int32 operations, because the Boolean
    // calls report their failures under the 32-bit ones. A defaulted read fails too: a bad root is
    // not treated as a missing value.
    const struct {
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {[&] { getText(bad, "x", tGetIntfConfigValOpts<iVirtStr>("d")); }, "GetStrConfigVal - invalid root entry"},
        {[&] { getNumber(bad, "x", 0); }, "GetInt32ConfigVal - invalid root entry"},
        {[&] { getBool(bad, "x", false); }, "GetInt32ConfigVal - invalid root entry"},
        {[&] { setText(bad, "x", "v"); }, "SetStrConfigVal - invalid root entry"},
        {[&] { setNumber(bad, "x", 1); }, "SetInt32ConfigVal - invalid root entry"},
        {[&] { setBool(bad, "x", true); }, "SetInt32ConfigVal - invalid root entry"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(thrownText(c.call), c.text);
}

TEST_F(ConfigValuesTest, ValuesOfAnotherTypeFailAsTheRegistryReadsDo)
{
    putNumber(kGroupKey, "Number", 1);
    // With its zero, "ab" takes three bytes and so fits into a four-byte number. The read
    // therefore fails over the type and not over the size.
    putText(kGroupKey, "Short", "ab");
    EXPECT_EQ(thrownText([&] { getText(kGroup, "Number", tGetIntfConfigValOpts<iVirtStr>("d")); }),
              "{6935BF10-3DA9-11d2-BA10-16A35C000000}");
    EXPECT_EQ(thrownText([&] { getNumber(kGroup, "Short", 0); }), "{540B1420-4292-11d2-BA15-6C876A000000}");
}

// Stands for the expansion of the configuration groups: "$CG(QuorUser)" is the user's group.
class GroupContext : public tDefaultBaseCallContext {
public:
    // Only a token at the very start is replaced: "$CG(QuorUser)\Atlavie" becomes
    // "HKEY_CURRENT_USER\Software\Quorvane\Atlavie". Other text comes back unchanged, but still as
    // a new string.
    ValidRetPtr<iVirtStr> ExpandConfigText(iVirtStr* text, int32_t, int32_t, int32_t) override
    {
        std::string narrow = text->GetNarrow();
        const std::string token = "$CG(QuorUser)";
        if (narrow.rfind(token, 0) == 0)
            narrow = "HKEY_CURRENT_USER\\Software\\Quorvane" + narrow.substr(token.size());
        return CreateVirtStr(narrow.c_str());
    }
};

TEST_F(ConfigValuesTest, TheGroupPathIsExpandedBeforeItIsSplit)
{
    putText("Software\\Quorvane\\Atlavie\\3.0\\UserTokens", "Site", "Harbour");
    ComPtr<iCallContext> grouped(new GroupContext);
    // If the path were split first, "$CG(QuorUser)" would be taken as the root entry, which is not
    // a root name, and the read would throw.
    tStackVirtStr path("$CG(QuorUser)\\Atlavie\\3.0\\UserTokens");
    tStackVirtStr name("Site");
    tGetIntfConfigValOpts<iVirtStr> options("NOTFOUND");
    EXPECT_STREQ(grouped->GetStrConfigVal(&path, &name, &options, 0)->GetNarrow(), "Harbour");
}

TEST_F(ConfigValuesTest, FlagsAndTheByIndexGroup)
{
    EXPECT_EQ(context->GetGroupFlagsByIndex(1, 2, 3), 8u);
    EXPECT_EQ(context->GetValueFlagsByIndex(1, 2, 3, 4), 12u);
    // The string forms accept null for the group and the value name, and give the same numbers as
    // the index forms do for the same trailing arguments.
    EXPECT_EQ(context->GetGroupFlagsByString(nullptr, 2, 3), 8u);
    EXPECT_EQ(context->GetValueFlagsByString(nullptr, nullptr, 3, 4), 12u);
    EXPECT_EQ(thrownText([&] { context->GetStrConfigValByIndex(0, 0, 0, 0); }), "iConfigValByIndex}");
    EXPECT_EQ(thrownText([&] { context->GetInt32ConfigValByIndex(0, 0, 0, 0); }), "iConfigValByIndex}");
}

} // namespace
