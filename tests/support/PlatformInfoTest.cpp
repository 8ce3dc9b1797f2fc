/*
 * Checks how Windows version records become the flags of tPlatformInfo and how the query functions
 * obtain those records. The first test fills the records by hand and compares the names of the set
 * flags for a table of versions. The others inject a version into the platform layer, where the
 * record is read once and then kept. A test that changes the version must therefore also reset the
 * record if the change is to be seen.
 */
#include "platform/win32/LastError.h"
#include "support/bnException.h"
#include "support/tPlatformInfo.h"

#include "tests/fixtures/IsolatedTest.h"

#include <string>
#include <vector>

using namespace bn;
using win32::OsVersion;

namespace {

// The names of the flags that are set, in the record's order.
std::vector<std::string> setFlags(const tPlatformInfo& p)
{
    // Pairs each flag with its name, so a mismatch prints readable lists. A flag missing from this
    // table would go unchecked, so a new one must be added here too.
    const std::pair<const char*, bool> flags[] = {
        {"Win32s", p.Win32s},
        {"Win95Family", p.Win95Family},
        {"NTFamily", p.NTFamily},
        {"WideCalls", p.WideCalls},
        {"NarrowCallsOnly", p.NarrowCallsOnly},
        {"Win95", p.Win95},
        {"Win95OSR2", p.Win95OSR2},
        {"Win95OSR2OrLater", p.Win95OSR2OrLater},
        {"Win95BeforeOSR2", p.Win95BeforeOSR2},
        {"Win95Family5OrLater", p.Win95Family5OrLater},
        {"NT4OrLater", p.NT4OrLater},
        {"NT5OrLater", p.NT5OrLater},
        {"NT4", p.NT4},
        {"NT351", p.NT351},
        {"NT351OrLater", p.NT351OrLater},
        {"NT351SP5OrLater", p.NT351SP5OrLater},
        {"NT4SP2OrLater", p.NT4SP2OrLater},
        {"NT4SP3OrLater", p.NT4SP3OrLater},
        {"Win95FamilyOrNT351OrLater", p.Win95FamilyOrNT351OrLater},
        {"Win95FamilyOrNT4OrLater", p.Win95FamilyOrNT4OrLater},
    };
    std::vector<std::string> names;
    for (const auto& [name, set] : flags) {
        if (set)
            names.push_back(name);
    }
    return names;
}

tPlatformInfo flagsOf(DWORD platform, DWORD major, DWORD minor, DWORD build, const std::u16string& servicePack)
{
    // Both records start zeroed and get the same numbers. The service pack text goes into the wide
    // one alone, so flags that depend on it must come from there.
    win32::OSVERSIONINFOA narrow{};
    win32::OSVERSIONINFOW wide{};
    narrow.dwPlatformId = wide.dwPlatformId = platform;
    narrow.dwMajorVersion = wide.dwMajorVersion = major;
    narrow.dwMinorVersion = wide.dwMinorVersion = minor;
    narrow.dwBuildNumber = wide.dwBuildNumber = build;
    // copy() writes at most 128 characters and no terminator; for shorter texts the zeroed buffer
    // supplies it.
    servicePack.copy(wide.szCSDVersion, 128);
    return ComputePlatformInfo(narrow, wide);
}

} // namespace

TEST(PlatformInfo, FlagsOfEachVersion)
{
    using V = std::vector<std::string>;
    struct Case {
        DWORD platform, major, minor, build;
        std::u16string servicePack;
        V flags;
    };
    // Expected for 5.1 and 6.0 alike. The service pack flags of NT 4 are included whatever the
    // text says, because these versions are later.
    const V nt5 = {"NTFamily",
                   "WideCalls",
                   "NT4OrLater",
                   "NT5OrLater",
                   "NT351OrLater",
                   "NT351SP5OrLater",
                   "NT4SP2OrLater",
                   "NT4SP3OrLater",
                   "Win95FamilyOrNT351OrLater",
                   "Win95FamilyOrNT4OrLater"};
    const V nt40 = {"NTFamily",
                    "WideCalls",
                    "NT4OrLater",
                    "NT4",
                    "NT351OrLater",
                    "NT351SP5OrLater",
                    "Win95FamilyOrNT351OrLater",
                    "Win95FamilyOrNT4OrLater"};
    // Takes the list by value, so the shared base lists stay as they are and only the returned
    // copy grows.
    const auto with = [](V flags, std::initializer_list<const char*> more) {
        flags.insert(flags.end(), more.begin(), more.end());
        return flags;
    };
    // Contains neither the OSR2 flag nor the one for builds before it, since 4.0 build 1112 sets
    // neither: 1111 alone is OSR2, and lower builds come before it.
    const V win95 = {"Win95Family", "NarrowCallsOnly", "Win95", "Win95FamilyOrNT351OrLater", "Win95FamilyOrNT4OrLater"};
    // The build is cut to its low 16 bits: 0x04000456 gives 0x0456 = 1110, just below 1111.
    // Service pack texts are matched as a whole and with case, so "Service Pack 6a" and "service
    // pack 6" add nothing to the 4.0 list. For 3.x the minor number decides: 51 needs the text for
    // the SP5 flag, 60 has it without, and 50 gets none of the 3.51 flags.
    const Case cases[] = {
        {0, 3, 11, 0, u"", {"Win32s", "NarrowCallsOnly"}},
        {1, 4, 0, 950, u"", with(win95, {"Win95BeforeOSR2"})},
        {1, 4, 0, 0x04000456, u"", with(win95, {"Win95BeforeOSR2"})}, // the low 16 bits count
        {1, 4, 0, 0x04000457, u" B", with(win95, {"Win95OSR2", "Win95OSR2OrLater"})}, // build 1111
        {1, 4, 0, 1112, u"", win95},
        {1,
         4,
         10,
         1998,
         u"",
         {"Win95Family", "NarrowCallsOnly", "Win95OSR2OrLater", "Win95FamilyOrNT351OrLater",
          "Win95FamilyOrNT4OrLater"}},
        {1,
         5,
         0,
         0,
         u"",
         {"Win95Family", "NarrowCallsOnly", "Win95OSR2OrLater", "Win95Family5OrLater", "Win95FamilyOrNT351OrLater",
          "Win95FamilyOrNT4OrLater"}},
        {1, 3, 95, 0, u"", {}},
        {2, 5, 1, 2600, u"Service Pack 2", nt5},
        {2, 6, 0, 6000, u"", nt5},
        {2, 4, 0, 1381, u"", nt40},
        {2, 4, 0, 1381, u"Service Pack 1", nt40},
        {2, 4, 0, 1381, u"Service Pack 2", with(nt40, {"NT4SP2OrLater"})},
        {2, 4, 0, 1381, u"Service Pack 3", with(nt40, {"NT4SP2OrLater", "NT4SP3OrLater"})},
        {2, 4, 0, 1381, u"Service Pack 6", with(nt40, {"NT4SP2OrLater", "NT4SP3OrLater"})},
        {2, 4, 0, 1381, u"Service Pack 6a", nt40},
        {2, 4, 0, 1381, u"service pack 6", nt40},
        {2, 4, 1, 0, u"Service Pack 6", nt40}, // the texts count for 4.0 only
        {2, 3, 51, 1057, u"", {"NTFamily", "WideCalls", "NT351", "NT351OrLater", "Win95FamilyOrNT351OrLater"}},
        {2,
         3,
         51,
         1057,
         u"Service Pack 5",
         {"NTFamily", "WideCalls", "NT351", "NT351OrLater", "NT351SP5OrLater", "Win95FamilyOrNT351OrLater"}},
        {2, 3, 60, 0, u"", {"NTFamily", "WideCalls", "NT351OrLater", "NT351SP5OrLater", "Win95FamilyOrNT351OrLater"}},
        {2, 3, 50, 0, u"Service Pack 5", {"NTFamily", "WideCalls"}},
    };
    for (const Case& c : cases) {
        const tPlatformInfo p = flagsOf(c.platform, c.major, c.minor, c.build, c.servicePack);
        EXPECT_TRUE(p.Filled);
        V expected = c.flags;
        V actual = setFlags(p);
        // The order of the flags does not matter, and with() appends its additions at the end, so
        // both lists are sorted before the comparison.
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        EXPECT_EQ(actual, expected) << c.platform << " " << c.major << "." << c.minor << " build " << c.build;
    }
}

class PlatformQueryTest : public quorvane::test::IsolatedTest {
protected:
    // Puts back the default version and drops the kept record even after a failed test, so no
    // injected version reaches the next one.
    ~PlatformQueryTest() override
    {
        win32::setOsVersion(OsVersion{});
        ResetPlatformInfo();
    }
    static void inject(const OsVersion& version)
    {
        // Setting the version alone would not show once a record has been read; the reset makes
        // the next query read again.
        win32::setOsVersion(version);
        ResetPlatformInfo();
    }
};

TEST_F(PlatformQueryTest, DefaultIsTheNtFamily)
{
    EXPECT_TRUE(IsNTFamily());
    EXPECT_FALSE(IsWin95Family());
    // The narrow and the wide record are separate structures, so one field of each is checked.
    EXPECT_EQ(GetOSVersionInfo()->dwMajorVersion, 5u);
    EXPECT_EQ(std::u16string(GetOSVersionInfoW()->szCSDVersion), u"Service Pack 2");
}

TEST_F(PlatformQueryTest, RecordsAreReadOnceAndAFailureIsTriedAgain)
{
    OsVersion failing;
    // Both the narrow and the wide call must fail, because one working call is enough to fill the
    // records.
    failing.narrowFailure = failing.wideFailure = 50;
    inject(failing);
    try {
        IsNTFamily();
        ADD_FAILURE() << "nothing thrown";
    } catch (const bnWin32Error& e) {
        EXPECT_STREQ(e.what(), "Unable to get version information");
    }

    OsVersion win98;
    win98.platformId = win32::VER_PLATFORM_WIN32_WINDOWS, win98.major = 4, win98.minor = 10;
    // Set without a reset on purpose. That the next query sees this version shows that the failure
    // above was not kept as a result.
    win32::setOsVersion(win98);
    EXPECT_TRUE(IsWin95Family());
    win32::setOsVersion(OsVersion{}); // read once: later changes are not seen
    // The default belongs to the NT family, so a second read would turn this answer to false.
    EXPECT_TRUE(IsWin95Family());
}

TEST_F(PlatformQueryTest, OnlyTheWideCallWorks)
{
    OsVersion nt4;
    // The narrow call alone fails, so the narrow record must be filled from the wide one,
    // including its service pack text.
    nt4.major = 4, nt4.minor = 0, nt4.servicePack = "Service Pack 3", nt4.narrowFailure = 120;
    inject(nt4);
    EXPECT_TRUE(GetPlatformInfo().NT4SP3OrLater);
    EXPECT_EQ(GetOSVersionInfo()->dwMajorVersion, 4u);
    EXPECT_STREQ(GetOSVersionInfo()->szCSDVersion, "Service Pack 3");
}
