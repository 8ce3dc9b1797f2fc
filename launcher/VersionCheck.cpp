/*
 * Packs version texts into 64-bit numbers, so that two versions compare as plain integers, and
 * turns that comparison into the look of an update's button. The decision weighs the minimum
 * version first and the included version only when the minimum is met. Nothing here touches a
 * window or a file: the caller supplies the settings and the installed version and applies the
 * result.
 */
#include "launcher/VersionCheck.h"

#include "launcher/SettingsFile.h"

namespace {

// atol's reading, kept to the 32-bit range of the system's long.
int32_t readPiece(const std::string& piece)
{
    size_t i = 0;
    while (i < piece.size()
           && (piece[i] == ' ' || piece[i] == '\t' || piece[i] == '\n' || piece[i] == '\r' || piece[i] == '\v'
               || piece[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+'))
        negative = piece[i++] == '-';
    int64_t value = 0;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
        value = value * 10 + (piece[i] - '0');
        // The cap of 2^32 lies outside the 32-bit range for both signs, so capped values still end
        // at INT32_MAX or INT32_MIN below.
        if (value > int64_t{1} << 32)
            value = int64_t{1} << 32; // far beyond the range: stays clamped below
    }
    value = negative ? -value : value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

} // namespace

uint64_t ParseVersionText(const std::string& text)
{
    const std::string copy = text.substr(0, 99);
    uint64_t result = 0;
    int index = 0;
    size_t start = 0;
    while (start <= copy.size() && index < 4) {
        size_t end = copy.find('.', start);
        if (end == std::string::npos)
            end = copy.size();
        // An empty piece does not use up a field: "5..1" reads like "5.1", which is 5 in the top
        // 16 bits and 1 in the next.
        if (end > start) {
            const auto piece = static_cast<int64_t>(readPiece(copy.substr(start, end - start)));
            // The conversion to unsigned comes before the shift so that negative pieces wrap:
            // "1.-1" gives 2^48 - 2^32.
            result += static_cast<uint64_t>(piece) << (16 * (3 - index));
            ++index;
        }
        start = end + 1;
    }
    return result;
}

std::string LaunchHint(const std::string& label)
{
    return "Launch " + label;
}

LabelAction LabelActionOf(const std::string& label)
{
    if (label == settings::kDisable)
        return LabelAction::Disable;
    if (label == settings::kHide)
        return LabelAction::Hide;
    return LabelAction::Label;
}

UpdateDecision DecideSystemUpdate(const UpdateSettings& settings, uint64_t installed)
{
    const uint64_t minimum = ParseVersionText(settings.minimumText);
    const uint64_t included = ParseVersionText(settings.includedText);
    UpdateDecision decision;
    // Equal versions are sufficient. An empty minimum parses to 0 and so never makes an update
    // required.
    if (minimum > installed) {
        // An optional update changes only the hint: the result stays 0 and the button keeps its
        // colour and stays enabled.
        if (settings.optional) {
            decision.hint = LaunchHint(settings.label) + kOptionalSuffix;
            return decision;
        }
        decision.result = 1;
        decision.style = UpdateStyle::Bold;
        decision.colour = kRequiredColour;
        decision.hint = LaunchHint(settings.label) + kRequiredSuffix;
        return decision;
    }
    // This applies to both outcomes below, so even a later included version cannot be installed
    // from the button when the setting is on.
    decision.disable = settings.disableIfSufficient;
    decision.colour = kInstalledColour;
    if (included > installed) {
        decision.style = UpdateStyle::Underline;
        decision.hint = LaunchHint(settings.label) + kLaterIncludedSuffix;
    } else {
        decision.style = UpdateStyle::Italic;
        decision.hint = LaunchHint(settings.label) + kAlreadyInstalledSuffix;
    }
    return decision;
}
