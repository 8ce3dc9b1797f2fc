#include "listener/shell/SettingNumbers.h"

#include "platform/vb/Error.h"

#include <limits>

namespace listener {

namespace {

// The number the text holds, which may lie outside every 32-bit range.
int64_t strictInteger(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < trimmed.size() && (trimmed[at] == u'+' || trimmed[at] == u'-')) {
        negative = trimmed[at] == u'-';
        ++at;
    }
    if (at == trimmed.size())
        throw vb::Error(13);
    int64_t value = 0;
    for (; at < trimmed.size(); ++at) {
        const QChar c = trimmed[at];
        if (c < u'0' || c > u'9')
            throw vb::Error(13);
        // Anything past this is out of every range the settings use.
        if (value > (int64_t(1) << 40))
            throw vb::Error(6);
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

} // namespace

int32_t settingToLong(const QString& text)
{
    const int64_t value = strictInteger(text);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw vb::Error(6);
    return static_cast<int32_t>(value);
}

uint8_t settingToByte(const QString& text)
{
    const int64_t value = strictInteger(text);
    if (value < 0 || value > 255)
        throw vb::Error(6);
    return static_cast<uint8_t>(value);
}

} // namespace listener
