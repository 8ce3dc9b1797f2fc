/*
 * Converts class and interface ids between fields and text, and hashes them for unordered
 * containers. Reading gathers the digits into sixteen bytes in text order, then builds the fields
 * from them, most significant byte first, so the result does not depend on the machine's byte
 * order.
 */
#include "platform/com/Guid.h"

namespace com {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

QString Guid::toString() const
{
    QString text = QStringLiteral("{%1-%2-%3-").arg(data1, 8, 16, QLatin1Char('0'))
                       .arg(data2, 4, 16, QLatin1Char('0'))
                       .arg(data3, 4, 16, QLatin1Char('0'));
    for (size_t i = 0; i < data4.size(); ++i) {
        if (i == 2)
            text += QLatin1Char('-');
        text += QStringLiteral("%1").arg(data4[i], 2, 16, QLatin1Char('0'));
    }
    text += QLatin1Char('}');
    // The number formatting above gives lower-case digits; braces and hyphens are unchanged by
    // this.
    return text.toUpper();
}

std::optional<Guid> Guid::fromString(const QString& text)
{
    QStringView body(text);
    if (body.startsWith(u'{')) {
        if (!body.endsWith(u'}'))
            return std::nullopt;
        body = body.mid(1, body.size() - 2);
    }
    // 36 characters: hyphens after the 8th, 12th, 16th and 20th digit.
    if (body.size() != 36)
        return std::nullopt;
    uint8_t bytes[16];
    int digits = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        // Positions count the earlier hyphens too: 8, then 8+1+4 = 13, 18 and 23. The other 32
        // characters must be digits, which fill all sixteen bytes.
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace) {
            if (body[i] != u'-')
                return std::nullopt;
            continue;
        }
        const int value = hexDigit(body[i]);
        if (value < 0)
            return std::nullopt;
        // The first digit of a pair assigns the byte, which starts uninitialised, and the second
        // is merged in: "7F" gives 0x70, then 0x7F.
        if (digits % 2 == 0)
            bytes[digits / 2] = static_cast<uint8_t>(value << 4);
        else
            bytes[digits / 2] |= static_cast<uint8_t>(value);
        ++digits;
    }
    Guid g;
    g.data1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    g.data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    g.data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    for (size_t i = 0; i < 8; ++i)
        g.data4[i] = bytes[8 + i];
    return g;
}

} // namespace com

size_t std::hash<com::Guid>::operator()(const com::Guid& g) const noexcept
{
    size_t h = g.data1;
    h = h * 31 + g.data2;
    h = h * 31 + g.data3;
    for (uint8_t b : g.data4)
        h = h * 31 + b;
    return h;
}
