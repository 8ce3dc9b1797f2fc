#pragma once
// The version check of one system update, without the window: how the installed version of
// its indicator file compares with the settings' minimum and included versions, and what
// that does to the update's button (style, colour, hint, enabled) and to the count of
// required updates.
#include <cstdint>
#include <optional>
#include <string>

// a.b.c.d as a·2^48 + b·2^32 + c·2^16 + d, the layout of a file's version number. At most 99
// characters are read; pieces are split at full stops (empty ones skipped), each read as a
// signed 32-bit number the way atol reads (leading blanks and sign, digits up to the first
// other character, 0 without digits) and added sign-extended in wrapping 64-bit arithmetic,
// so a piece above 65535 carries into the field above and a negative piece subtracts. Pieces
// after the fourth are ignored.
uint64_t ParseVersionText(const std::string& text);

// "Launch " + label.
std::string LaunchHint(const std::string& label);

// What the label (HintsOrDisable/<id>) itself asks of the button.
enum class LabelAction { Label, Disable, Hide };
LabelAction LabelActionOf(const std::string& label);

struct UpdateSettings {
    bool disableIfSufficient = false;
    bool optional = false;
    std::string minimumText;
    std::string includedText;
    std::string label;
};

enum class UpdateStyle { None, Bold, Underline, Italic };

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb kRequiredColour{255, 0, 0};
inline constexpr Rgb kInstalledColour{0, 128, 0};

// The outcome once the installed version is known (0: not installed). The button's bold,
// italic and underline are always cleared first, then `style` is added.
struct UpdateDecision {
    int result = 0; // 1: the update is required
    UpdateStyle style = UpdateStyle::None;
    std::optional<Rgb> colour; // none: the colour stays as it is
    bool disable = false;
    std::string hint;
};
UpdateDecision DecideSystemUpdate(const UpdateSettings& settings, uint64_t installed);

inline constexpr const char* kOptionalSuffix = " (OPTIONAL - Automatically installed by application)";
inline constexpr const char* kRequiredSuffix = " (REQUIRED - Version is insufficient)";
inline constexpr const char* kLaterIncludedSuffix = " (installed version OK - this version is later)";
inline constexpr const char* kAlreadyInstalledSuffix = " (already installed)";
