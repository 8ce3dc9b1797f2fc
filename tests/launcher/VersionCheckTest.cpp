/*
 * Checks the reading of version text, the special words a label may hold, and the decision whether
 * a system update is required, optional or already met. Versions travel as one 64-bit number with
 * four 16-bit fields, so comparing two of them is a plain integer comparison. The tables build
 * their expected and installed numbers with version(), and the decision cases pass the minimum and
 * included versions as text.
 */
#include "launcher/VersionCheck.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t version(uint64_t a, uint64_t b, uint64_t c, uint64_t d)
{
    return (a << 48) + (b << 32) + (c << 16) + d;
}

TEST(ParseVersionTextTest, ReadsUpToFourPiecesAsASignedSum)
{
    struct Case {
        std::string text;
        uint64_t expected;
    };
    // Worked values: 70000 is 65536 + 4464, so "1.70000" equals version(2, 4464, 0, 0), and "1.-1"
    // borrows from the first field to give version(0, 65535, 0, 0). A clamped first piece keeps
    // its low 16 bits after the shift by 48: INT32_MAX leaves 0xFFFF at the top, INT32_MIN leaves
    // 0. In the last case 97 zeros, the 1 and the dot make 99 characters, so the 2 is never seen.
    const Case cases[] = {
        {"2.5.0.0", version(2, 5, 0, 0)},
        {"65535.65535.65535.65535", ~uint64_t{0}},
        {"1.70000", version(1, 0, 0, 0) + (uint64_t{70000} << 32)}, // carries into the field above
        {"1..2", version(1, 2, 0, 0)}, // empty pieces are skipped
        {".3", version(3, 0, 0, 0)},
        {"2.5", version(2, 5, 0, 0)},
        {"1.2.3.4.5", version(1, 2, 3, 4)}, // pieces after the fourth are ignored
        {"1.-1", version(1, 0, 0, 0) - (uint64_t{1} << 32)}, // a negative piece subtracts
        {" 7.8x.9", version(7, 8, 9, 0)}, // atol: blanks, digits up to junk
        {"a.5", version(0, 5, 0, 0)}, // no digits: 0
        {"no digits", 0},
        {"", 0},
        {"99999999999", static_cast<uint64_t>(int64_t{INT32_MAX}) << 48}, // clamped to 32 bits
        {"-99999999999", static_cast<uint64_t>(int64_t{INT32_MIN}) << 48},
        {std::string(97, '0') + "1.2", version(1, 0, 0, 0)}, // only 99 characters are read
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseVersionText(c.text), c.expected) << c.text;
}

// The match is on the whole word and its case; other text, the empty string included, is an
// ordinary label.
TEST(LabelActionTest, OnlyTheExactWordsActOnTheButton)
{
    EXPECT_EQ(LabelActionOf("DISABLE"), LabelAction::Disable);
    EXPECT_EQ(LabelActionOf("HIDE"), LabelAction::Hide);
    EXPECT_EQ(LabelActionOf("hide"), LabelAction::Label);
    EXPECT_EQ(LabelActionOf("Disable"), LabelAction::Label);
    EXPECT_EQ(LabelActionOf(""), LabelAction::Label);
    // A lower-case "hide" is therefore shown to the user like any other label.
    EXPECT_EQ(LaunchHint("hide"), "Launch hide");
}

TEST(DecideSystemUpdateTest, ComparesTheInstalledVersionWithTheSettings)
{
    struct Case {
        const char* what;
        bool optional;
        bool disableIfSufficient;
        std::string minimum;
        std::string included;
        uint64_t installed;
        int result;
        UpdateStyle style;
        std::optional<Rgb> colour;
        bool disable;
        std::string hint;
    };
    // Parses to the largest 64-bit value, so every installed version but that one falls short of
    // it.
    const std::string all = "65535.65535.65535.65535";
    const Case cases[] = {
        {"no MinVersion: required", false, false, all, all, version(9, 9, 9, 9), 1, UpdateStyle::Bold, kRequiredColour,
         false, "Launch MDAC (REQUIRED - Version is insufficient)"},
        {"no MinVersion, the largest version installed", false, false, all, all, ~uint64_t{0}, 0, UpdateStyle::Italic,
         kInstalledColour, false, "Launch MDAC (already installed)"},
        {"minimum met, nothing later on the disc", false, false, "2.5.0.0", "2.5.0.0", version(2, 5, 0, 0), 0,
         UpdateStyle::Italic, kInstalledColour, false, "Launch MDAC (already installed)"},
        {"the disc carries a later version", false, false, "2.5", "2.8", version(2, 6, 0, 0), 0, UpdateStyle::Underline,
         kInstalledColour, false, "Launch MDAC (installed version OK - this version is later)"},
        {"not installed, optional", true, false, "2.5", "2.5", 0, 0, UpdateStyle::None, std::nullopt, false,
         "Launch MDAC (OPTIONAL - Automatically installed by application)"},
        {"older, optional", true, true, "2.5", "2.5", version(2, 1, 0, 0), 0, UpdateStyle::None, std::nullopt, false,
         "Launch MDAC (OPTIONAL - Automatically installed by application)"},
        {"sufficient and disabled when so asked", false, true, "2.5", "2.5", version(3, 0, 0, 0), 0,
         UpdateStyle::Italic, kInstalledColour, true, "Launch MDAC (already installed)"},
        {"required is never disabled", false, true, "2.5", "2.5", 0, 1, UpdateStyle::Bold, kRequiredColour, false,
         "Launch MDAC (REQUIRED - Version is insufficient)"},
        {"empty MinVersion: always sufficient", false, false, "", "", 0, 0, UpdateStyle::Italic, kInstalledColour,
         false, "Launch MDAC (already installed)"},
    };
    // Each case starts from fresh settings, so no flag carries over, and c.what names the failing
    // row.
    for (const Case& c : cases) {
        UpdateSettings settings;
        settings.optional = c.optional;
        settings.disableIfSufficient = c.disableIfSufficient;
        settings.minimumText = c.minimum;
        settings.includedText = c.included;
        settings.label = "MDAC";
        const UpdateDecision decision = DecideSystemUpdate(settings, c.installed);
        EXPECT_EQ(decision.result, c.result) << c.what;
        EXPECT_EQ(decision.style, c.style) << c.what;
        EXPECT_EQ(decision.colour, c.colour) << c.what;
        EXPECT_EQ(decision.disable, c.disable) << c.what;
        EXPECT_EQ(decision.hint, c.hint) << c.what;
    }
}

// The label is left unset. The blanks before and after its place both stay, so the hint is not
// tidied when there is nothing between them.
TEST(DecideSystemUpdateTest, AnEmptyLabelLeavesTwoBlanks)
{
    UpdateSettings settings;
    settings.minimumText = settings.includedText = "65535.65535.65535.65535";
    EXPECT_EQ(DecideSystemUpdate(settings, 0).hint, "Launch  (REQUIRED - Version is insufficient)");
}

} // namespace
