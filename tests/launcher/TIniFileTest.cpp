/*
 * Checks how TIniFile reads text, integers and booleans from a settings file. The fixture writes
 * one shared text to cdsetup.ini for each test, and the reads go through a single object that is
 * given the path. The tables pass a default that no line of the file yields, so a result equal to
 * it means the key was not found or its value was refused. The later tests rewrite or delete the
 * file under the same object to see what the next read returns.
 */
#include "LauncherTest.h"

#include "launcher/TIniFile.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using quorvane::test::LauncherTest;

// Nearly every line here feeds a case below, so editing one changes what a test proves. Title
// stands in two sections, DUP differs from Dup by case alone, and the second [misc] repeats the
// first section's name in another case. The line ends are CR LF here, while the tests that rewrite
// the file use a bare LF.
constexpr const char* kSettings = "; a comment line\r\n"
                                  "[Misc]\r\n"
                                  "Title = \"Quoted Title\"\r\n"
                                  "Single='single'\r\n"
                                  "Mismatch=\"half'\r\n"
                                  "Inline=1 ;x\r\n"
                                  "Empty=\r\n"
                                  "Spaces =   padded value   \r\n"
                                  "Hex1=0x1\r\n"
                                  "HexUpper=0X1F\r\n"
                                  "Dollar=$ff\r\n"
                                  "No=no\r\n"
                                  "True=true\r\n"
                                  "Fraction=1.0\r\n"
                                  "Junk=12abc\r\n"
                                  "Overflow=2147483648\r\n"
                                  "HexOverflow=0x100000000\r\n"
                                  "NegMin=-2147483648\r\n"
                                  "HexFull=0xFFFFFFFF\r\n"
                                  "Negative=-5\r\n"
                                  "Zero=0\r\n"
                                  "BareHex=0x\r\n"
                                  ";Hidden=1\r\n"
                                  "NoEquals\r\n"
                                  "Dup=first\r\n"
                                  "DUP=second\r\n"
                                  "Upper=Exact CASE\r\n"
                                  "Equals=a=b\r\n"
                                  "\r\n"
                                  "[Other]\r\n"
                                  "Title=other\r\n"
                                  "[misc]\r\n"
                                  "Late=in a second section of the same name\r\n";

class TIniFileTest : public LauncherTest {
protected:
    // The body runs after the member initialisers, so ini is built before the file exists. That
    // works because a read looks at the file at the time of the call.
    TIniFileTest() { writeFile(dir() / "cdsetup.ini", kSettings); }
    // Built after the base class, whose dir() it needs.
    TIniFile ini{(dir() / "cdsetup.ini").string()};
};

// Late has its key in the second [misc] alone and still gives the default: the search stops at the
// first section of that name, whether or not the key is in it.
TEST_F(TIniFileTest, TextValuesFollowTheProfileRules)
{
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Misc", "Title", "Quoted Title"},
        {"MISC", "tItLe", "Quoted Title"}, // names ignore case
        {"Misc", "Single", "single"}, // a matching quote pair goes
        {"Misc", "Mismatch", "\"half'"}, // a mismatched one stays
        {"Misc", "Inline", "1 ;x"}, // no comments after a value
        {"Misc", "Empty", ""}, // present but empty: not the default
        {"Misc", "Spaces", "padded value"}, // blanks around keys and values go
        {"Misc", "Hidden", "default"}, // a line starting with ";" is no key
        {"Misc", ";Hidden", "default"},
        {"Misc", "NoEquals", "default"}, // only "=" separates
        {"Misc", "Dup", "first"}, // the first key of a name wins
        {"Misc", "Upper", "Exact CASE"}, // values keep their case
        {"Misc", "Equals", "a=b"},
        {"Misc", "Late", "default"}, // the first section of a name wins
        {"Other", "Title", "other"},
        {"Missing", "Title", "default"},
        {"Misc", "Nope", "default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "default"), c.expected) << c.section << "/" << c.key;

    // A file that does not exist acts like one without the key: both calls hand back the default
    // and raise no error.
    const TIniFile missing((dir() / "no-such.ini").string());
    EXPECT_EQ(missing.ReadString("Misc", "Title", "default"), "default");
    EXPECT_EQ(missing.ReadInteger("Misc", "Hex1", 9), 9);
}

// The whole value must be a number, so "12abc", "1.0" and "1 ;x" all give the default 7 rather
// than a leading 12 or 1. Decimal stops at the int range: 2147483648 is one too many. Hexadecimal
// may fill 32 bits and is then taken as signed, so 0xFFFFFFFF is -1, but 0x100000000 needs a 33rd
// bit and is refused. An empty value gives 7 here, though ReadString returns it as "".
TEST_F(TIniFileTest, IntegersAreWholeDecimalOrHexadecimalNumbers)
{
    struct Case {
        const char* key;
        int expected;
    };
    const Case cases[] = {
        {"Hex1", 1}, {"HexUpper", 31}, {"Dollar", 255},    {"No", 7},           {"True", 7},     {"Fraction", 7},
        {"Junk", 7}, {"Overflow", 7},  {"HexOverflow", 7}, {"NegMin", INT_MIN}, {"HexFull", -1}, {"Negative", -5},
        {"Zero", 0}, {"Empty", 7},     {"Inline", 7},      {"BareHex", 7},      {"Nope", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadInteger("Misc", c.key, 7), c.expected) << c.key;
}

TEST_F(TIniFileTest, BooleansAreIntegers)
{
    EXPECT_TRUE(ini.ReadBool("Misc", "Hex1", false)); // 0x1 is true
    // Read with both defaults, since one call alone could not tell a parsed word from a fallback.
    EXPECT_TRUE(ini.ReadBool("Misc", "No", true)); // the word no is not a number
    EXPECT_FALSE(ini.ReadBool("Misc", "No", false));
    EXPECT_FALSE(ini.ReadBool("Misc", "Zero", true));
    // Any number other than zero counts as true, -5 included.
    EXPECT_TRUE(ini.ReadBool("Misc", "Negative", false));
    EXPECT_TRUE(ini.ReadBool("Misc", "Empty", true));
}

// One object reads three states of the file: as the fixture wrote it, rewritten, and deleted.
// Keeping the contents between calls would break the second and third checks.
TEST_F(TIniFileTest, EveryReadSeesTheFileAsItIsNow)
{
    EXPECT_EQ(ini.ReadString("Other", "Title", ""), "other");
    writeFile(dir() / "cdsetup.ini", "[Other]\nTitle=edited\n");
    EXPECT_EQ(ini.ReadString("Other", "Title", ""), "edited");
    std::filesystem::remove(dir() / "cdsetup.ini");
    EXPECT_EQ(ini.ReadString("Other", "Title", "gone"), "gone");
}

TEST_F(TIniFileTest, LongValuesAreCutTo2047Bytes)
{
    // The value loses its last 953 bytes and is still returned; being too long does not lead to
    // the default.
    writeFile(dir() / "cdsetup.ini", "[Misc]\nLong=" + std::string(3000, 'x') + "\n");
    EXPECT_EQ(ini.ReadString("Misc", "Long", ""), std::string(2047, 'x'));
}

} // namespace
