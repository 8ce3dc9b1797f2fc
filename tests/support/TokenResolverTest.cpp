/*
 * Checks what the built-in tokens expand to: dates and times, user name, configuration groups,
 * environment variables and registry user tokens. Most cases expand a whole text on the thread's
 * call context, with the clock, environment and registry set beforehand to known values. Failures
 * are compared by message and by the site stored with the exception. The last test calls the
 * resolver classes directly, to see their single answers before further passes change them.
 */
#include "support/tDefaultTokenResolver.h"

#include "platform/win32/LocalTime.h"
#include "platform/win32/SystemInfo.h"

#include "TokenTestSupport.h"
#include "tests/fixtures/IsolatedTest.h"

namespace bn {
namespace {

using quorvane::test::ScopedEnv;
using test::expandOnContext;
using test::expectSimpleError;
using test::putRegistryText;
using win32::WORD;

class TokenResolverTest : public quorvane::test::IsolatedTest {
protected:
    // An empty source removes the fixed clock, so that it does not outlive the test that set it.
    ~TokenResolverTest() override { win32::setLocalTimeSource({}); }

    // The default time has single digits throughout, which shows that $Time does not pad: 9:5:3.
    static void setClock(WORD year, WORD month, WORD day, WORD hour = 9, WORD minute = 5, WORD second = 3)
    {
        // The third field is the day of the week, left at 0, so the expected texts cannot depend
        // on it.
        const win32::SYSTEMTIME time{year, month, 0, day, hour, minute, second, 0};
        // The time is captured by value because the source is called after this function has
        // returned.
        win32::setLocalTimeSource([time] { return time; });
    }
};

TEST_F(TokenResolverTest, DatesCarryOrdinalsMonthNamesAndTwoDigitYears)
{
    struct Case {
        WORD year, month, day;
        const char* text;
        const char* expected;
    };
    // 11, 12 and 13 take th although they end in 1, 2 and 3, while 21, 22, 23 and 31 follow their
    // last digit. $Date1 and $Date3 cut the year to two digits and keep a leading zero, so 2007
    // gives 07 and 2000 gives 00; the day and month in $Date3 are not padded. The line feed after
    // $Time and $DateTime is part of the value.
    const Case cases[] = {
        {2026, 12, 16, "$Date", "16th December 2026"},
        {2026, 1, 1, "$Date", "1st January 2026"},
        {2026, 2, 2, "$Date", "2nd February 2026"},
        {2026, 3, 3, "$Date", "3rd March 2026"},
        {2026, 4, 11, "$Date", "11th April 2026"},
        {2026, 5, 12, "$Date", "12th May 2026"},
        {2026, 6, 13, "$Date", "13th June 2026"},
        {2026, 7, 21, "$Date", "21st July 2026"},
        {2026, 8, 22, "$Date", "22nd August 2026"},
        {2026, 9, 23, "$Date", "23rd September 2026"},
        {2026, 10, 31, "$Date", "31st October 2026"},
        {2026, 11, 30, "$Date", "30th November 2026"},
        {2007, 12, 16, "$Date1", "16/12/07"},
        {2007, 12, 16, "$Date2", "16/12/2007"},
        {2000, 1, 5, "$Date3", "5\\1\\00"},
        {2026, 12, 16, "$Date4", "16\\12\\2026"},
        {2026, 12, 16, "[$Date()]", "[16th December 2026]"},
        {2026, 12, 16, "$Time", "9:5:3\n"},
        {2026, 12, 16, "$DateTime", "9:5:3 16//12//2026\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setClock(c.year, c.month, c.day);
        EXPECT_EQ(expandOnContext(c.text), c.expected);
    }
    // The second clock setting replaces the first and covers two-digit parts.
    setClock(2026, 12, 16, 23, 59, 58);
    EXPECT_EQ(expandOnContext("$Time"), "23:59:58\n");
}

TEST_F(TokenResolverTest, WrongArgumentCountsRaiseWithTheirSite)
{
    struct Case {
        const char* text;
        const char* site;
        const char* message;
    };
    // Messages are compared in full, so the double spaces in the Time and DateTime texts matter.
    // The last two rows have the right number of arguments but an unknown value: group names are
    // case sensitive, and no Region token is stored when this test runs.
    const Case cases[] = {
        {"$WindowsUserName(x)", "{5B3D02B0-F0FB-11d2-B236-E4F274000000}",
         "WindowsUserName token expansion does not support other than 0 arguments"},
        {"$Date(x)", "{7E12DCF1-F0FB-11d2-B236-E4F274000000}",
         "Date token expansion does not currently support other than 0 arguments"},
        {"$Date3(x,y)", "{7E12DCF1-F0FB-11d2-B236-E4F274000000}",
         "Date token expansion does not currently support other than 0 arguments"},
        {"$Time(x)", "{9EF69011-F0FB-11d2-B236-E4F274000000}",
         "Time  token expansion does not currently support other than 0 arguments"},
        {"$DateTime(x)", "{BCE45631-F0FB-11d2-B236-E4F274000000}",
         "DateTime  token expansion does not currently support other than 0 arguments"},
        {"$UserToken()", "{ED8592C0-F0FB-11d2-B236-E4F274000000}",
         "Usertoken token expansion does not currently support other than 1 argument"},
        {"$CG(a,b)", "{EADC2EA1-F0FC-11d2-B236-E4F274000000}",
         "ConfigGroup(CG) token expansion does not currently support other than 1 argument"},
        {"$SFF(a.txt)", "{189F9B01-F95E-11d2-B269-0050040E255A}",
         "No SpecialFolderFile(SFF) token currently supports more than other than 2 or 3 arguments"},
        {"$SpecialFolderFile(a,b,c,d)", "{189F9B01-F95E-11d2-B269-0050040E255A}",
         "No SpecialFolderFile(SFF) token currently supports more than other than 2 or 3 arguments"},
        {"$SF(AppData,a,b)", "{65A7C3E1-F0FD-11d2-B236-E4F274000000}",
         "No SpecialFolder(SF) token currently supports more than 2 arguments"},
        {"$CG(quoruser)", "{EADC2EA1-F0FC-11d2-B236-E4F274000000}", "Unsupported ConfigGroup (quoruser)"},
        {"$UserToken(Region)", "{20548EC1-F0FC-11d2-B236-E4F274000000}", "UserToken not found"},
    };
    for (const Case& c : cases)
        expectSimpleError(c.text, c.site, c.message);
}

TEST_F(TokenResolverTest, UserNameGroupsAndEnvironment)
{
    char name[257];
    // Holds the capacity on entry, including room for the terminator.
    DWORD size = sizeof name;
    ASSERT_TRUE(win32::GetUserNameA(name, &size));
    ScopedEnv region("QUORVANE_REGION", "North");
    // The three ways to read a variable must agree. $env() and $env_percent lack the argument that
    // names a variable, so they stay as text instead of raising, unlike $UserToken(). Token names
    // are case sensitive, which leaves $cg(QuorUser) untouched.
    const struct {
        const char* text;
        std::string expected;
    } cases[] = {
        {"$WindowsUserName()", name},
        {"$CG(QuorUser)", "HKEY_CURRENT_USER\\Software\\Quorvane"},
        {"$ConfigGroup(QuorMachine)", "HKEY_LOCAL_MACHINE\\Software\\Quorvane"},
        {"$env(QUORVANE_REGION)|$env_percent(QUORVANE_REGION)|%QUORVANE_REGION%", "North|North|North"},
        {"%QUORVANE_NOT_SET%\\$env(QUORVANE_NOT_SET)", "%QUORVANE_NOT_SET%\\%QUORVANE_NOT_SET%"},
        {"$env()|$env_percent", "$env()|$env_percent"},
        {"$Unknown(1)", "$Unknown(1)"},
        {"$cg(QuorUser)", "$cg(QuorUser)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(expandOnContext(c.text), c.expected);
    }
}

TEST_F(TokenResolverTest, EnvironmentValuesAreLimitedToTheBuffer)
{
    // 254 characters is the longest value that fits; one more raises.
    ScopedEnv fits("QUORVANE_LONG", std::string(254, 'x'));
    EXPECT_EQ(expandOnContext("%QUORVANE_LONG%"), std::string(254, 'x'));
    // Sets the same variable again while the first object is still alive. They are destroyed in
    // reverse order, so this one goes first.
    ScopedEnv tooLong("QUORVANE_LONG", std::string(255, 'x'));
    // A null site makes the helper expect an all-zero site in the exception.
    expectSimpleError("%QUORVANE_LONG%", nullptr,
                      "The destination buffer was too small to hold the expanded string in "
                      "'tEnvVarTokenResolver::InternalResolve(...)'");
    // An unset variable comes back as its own token, so a long name is refused the same way.
    expectSimpleError("$env(" + std::string(400, 'N') + ")", nullptr,
                      "The destination buffer was too small to hold the expanded string in "
                      "'tEnvVarTokenResolver::InternalResolve(...)'");
}

TEST_F(TokenResolverTest, MachineUserTokensWinOverPerUserOnes)
{
    putRegistryText("HKCU\\Software\\Quorvane\\Atlavie\\3.0\\UserTokens", "Region", "North");
    EXPECT_EQ(expandOnContext("$UserToken(Region)"), "North");
    // The per-user value is still there, so South shows that the machine key is preferred and not
    // merely used as a fallback.
    putRegistryText("HKLM\\Software\\Quorvane\\Atlavie\\3.0\\UserTokens", "Region", "South");
    EXPECT_EQ(expandOnContext("$UserToken(Region)"), "South");
    // A value holding tokens is expanded by the next pass.
    putRegistryText("HKCU\\Software\\Quorvane\\Atlavie\\3.0\\UserTokens", "Where", "$CG(QuorUser)\\x");
    EXPECT_EQ(expandOnContext("$UserToken(Where)"), "HKEY_CURRENT_USER\\Software\\Quorvane\\x");
    // A stored "NOTFOUND" is no value; nor is a token name that differs in case.
    putRegistryText("HKCU\\Software\\Quorvane\\Atlavie\\3.0\\UserTokens", "Gone", "NOTFOUND");
    expectSimpleError("$UserToken(Gone)", "{20548EC1-F0FC-11d2-B236-E4F274000000}", "UserToken not found");
    // Here the token name itself differs in case, so the text is left alone and nothing raises.
    EXPECT_EQ(expandOnContext("$usertoken(Region)"), "$usertoken(Region)");
}

TEST_F(TokenResolverTest, TheResolverAnswersDirectly)
{
    tCallContext context;
    tDefaultTokenResolver<std::string> resolver;
    // One array serves both calls, and the count decides whether Maps is used. The file name is
    // the first argument but comes last in the result: a.txt and AppData give $SF(AppData)\a.txt,
    // which is itself a token for a later pass.
    const std::string sff[] = {"a.txt", "AppData", "Maps"};
    EXPECT_EQ(resolver.GetResolvedToken("SFF", 2, sff, &context), "$SF(AppData)\\a.txt");
    EXPECT_EQ(resolver.GetResolvedToken("SpecialFolderFile", 3, sff, &context), "$SF(AppData,Maps)\\a.txt");
    const std::string group[] = {"QuorUser"};
    EXPECT_TRUE(resolver.CanResolveToken("CG", 1, group, &context));
    EXPECT_FALSE(resolver.CanResolveToken("Unknown", 0, nullptr, &context));
    try {
        // Asking for the value of an unknown name raises instead of returning an empty text, so a
        // caller has to ask CanResolveToken first.
        resolver.GetResolvedToken("Unknown", 0, nullptr, &context);
        ADD_FAILURE() << "nothing raised";
    } catch (const bnSimpleError& e) {
        EXPECT_STREQ(e.what(), "Asked to resolve token ( Unknown ) which should not be resolved");
    }
    // This resolver does not offer its values through GetResolvedToken; even the name env raises
    // there.
    tEnvVarTokenResolver<std::string> environment;
    EXPECT_FALSE(environment.CanResolveToken("Date", 0, nullptr, &context));
    try {
        environment.GetResolvedToken("env", 0, nullptr, &context);
        ADD_FAILURE() << "nothing raised";
    } catch (const bnSimpleError& e) {
        EXPECT_STREQ(e.what(),
                     "'tEnvVarTokenResolver::GetResolvedToken(...)' should not have been called at this point");
    }
}

} // namespace
} // namespace bn
