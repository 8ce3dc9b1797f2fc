/*
 * Exercises percent-sign expansion, lookups and changes that ignore the case of a name, and the
 * folder that TEMP and TMP give when neither is set.
 */
#include "platform/win32/Environment.h"
#include "platform/win32/TempFolder.h"

#include "tests/fixtures/IsolatedTest.h"

using namespace win32;
using quorvane::test::ScopedEnv;

class EnvironmentTest : public quorvane::test::IsolatedTest { };

TEST_F(EnvironmentTest, ExpansionTable)
{
    ScopedEnv app("QV_APP", "C:\\Apps");
    ScopedEnv mixed("QvMixed", "m");
    ScopedEnv empty("QV_EMPTY", "");
    struct Case {
        const char* text;
        const char* expanded;
    };
    // An unset name stays as written, signs included, while a variable set to nothing expands to
    // nothing. In "50% of %QV_APP%" the text between the first two signs is no variable, so the
    // first sign is copied and the second opens QV_APP.
    const Case cases[] = {
        {"%QV_APP%\\bin", "C:\\Apps\\bin"},
        {"%qv_app%", "C:\\Apps"},
        {"%QVMIXED%", "m"},
        {"[%QV_EMPTY%]", "[]"},
        {"%QV_UNSET%\\x", "%QV_UNSET%\\x"},
        {"%QV_UNSET%QV_APP%", "%QV_UNSETC:\\Apps"}, // the closing sign opens the next name
        {"50% of %QV_APP%", "50% of C:\\Apps"},
        {"100%", "100%"},
        {"%%", "%%"},
        {"%QV_APP%%QV_APP%", "C:\\AppsC:\\Apps"},
        {"no names", "no names"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expandEnv(c.text), c.expanded) << c.text;
}

TEST_F(EnvironmentTest, GetAndSetIgnoreCase)
{
    ScopedEnv existing("QvPath", "one");
    EXPECT_EQ(getEnv("QVPATH"), "one");
    ASSERT_TRUE(setEnv("qvpath", "two"));
    EXPECT_EQ(getEnv("QvPath"), "two");
    EXPECT_EQ(std::getenv("qvpath"), nullptr); // the existing variable changed, no second one
    ASSERT_TRUE(setEnv("QVPATH", std::nullopt));
    EXPECT_EQ(getEnv("QvPath"), std::nullopt);

    // Entries are held as name=value, so a name that is empty or contains an equals sign is
    // refused.
    EXPECT_FALSE(setEnv("", "x"));
    EXPECT_FALSE(setEnv("A=B", "x"));
    EXPECT_EQ(getEnv(""), std::nullopt);

    // An empty value still counts as set: the read gives an empty string, not nullopt.
    ASSERT_TRUE(setEnv("QV_NEW_VARIABLE", ""));
    EXPECT_EQ(getEnv("QV_NEW_VARIABLE"), "");
    setEnv("QV_NEW_VARIABLE", std::nullopt);
}

TEST_F(EnvironmentTest, TempNamesThePrivateFolderUnlessSet)
{
    ScopedEnv noTemp("TEMP", "");
    unsetenv("TEMP");
    unsetenv("TMP");
    const std::string folder = tempFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(getEnv("TEMP"), folder);
    EXPECT_EQ(getEnv("tmp"), folder);
    EXPECT_EQ(expandEnv("%TEMP%\\x.log"), folder + "\\x.log");

    // An explicit value takes the place of the private folder.
    ASSERT_TRUE(setEnv("TEMP", "/chosen"));
    EXPECT_EQ(getEnv("Temp"), "/chosen");
}
