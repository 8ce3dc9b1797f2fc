/*
 * Turns doubles and Currency values into VB-style text and reads such text back, with the user's
 * locale taking no part. The two writers share nothing. parseNumber strips blanks, hands &H and &O
 * literals to radixValue, and copies other input character by character into an ASCII buffer. The
 * grammar is therefore settled here, and strtod_l only converts text that has already been
 * accepted.
 */
#include "platform/vb/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace vb {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The value of a &H or &O literal's digits, typed as VB types such a literal.
std::optional<double> radixValue(QStringView digits, int base)
{
    if (digits.isEmpty())
        return std::nullopt;
    uint64_t value = 0;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        // Starting at base makes a character that is no digit fail the same test as a digit too
        // large for the base, such as 8 after &O.
        int digit = base;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        if (digit >= base)
            return std::nullopt;
        value = value * base + digit;
        // Testing after each digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit product cannot wrap however long the literal is.
        if (value > 0xFFFFFFFFu)
            return HUGE_VAL;
    }
    // The width goes by value, not by digits written: &HFFFF and &H0000FFFF both give -1, while
    // &H10000 gives 65536.
    if (value <= 0xFFFF)
        return static_cast<int16_t>(static_cast<uint16_t>(value));
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

} // namespace

QString numberText(double value)
{
    // Negative zero also compares equal here; to_chars would write it as "-0".
    if (value == 0.0)
        return QStringLiteral("0");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return QString::fromLatin1(buffer, result.ptr - buffer).toUpper();
}

QString currencyText(Currency value)
{
    const int64_t scaled = value.scaled();
    // Work on the magnitude as unsigned so that the most negative value has one too.
    const uint64_t magnitude = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    QString text = QString::number(magnitude / Currency::Scale);
    if (const uint64_t fraction = magnitude % Currency::Scale) {
        // Padding keeps the zeros after the point: a fraction of 500 becomes "0500", then "05".
        // The loop stops because a non-zero fraction has a non-zero digit.
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return scaled < 0 ? u'-' + text : text;
}

std::optional<double> parseNumber(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    const QStringView s = QStringView(text).mid(begin, end - begin);
    if (s.size() >= 2 && s[0] == u'&') {
        const QChar radix = s[1].toUpper();
        if (radix == u'H')
            return radixValue(s.mid(2), 16);
        if (radix == u'O')
            return radixValue(s.mid(2), 8);
        return std::nullopt;
    }

    std::string ascii;
    qsizetype i = 0;
    auto digitsAt = [&] {
        qsizetype count = 0;
        for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i, ++count)
            ascii += static_cast<char>(s[i].unicode());
        return count;
    };
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ascii += static_cast<char>(s[i++].unicode());
    qsizetype mantissaDigits = digitsAt();
    if (i < s.size() && s[i] == u'.') {
        ascii += '.';
        ++i;
        mantissaDigits += digitsAt();
    }
    // "5." and ".5" pass, while "." or a lone sign does not.
    if (mantissaDigits == 0)
        return std::nullopt;
    // strtod_l does not know D as an exponent mark, so "1D3" is passed on as "1e3".
    if (i < s.size() && QStringLiteral("eEdD").contains(s[i])) {
        ascii += 'e';
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
            ascii += static_cast<char>(s[i++].unicode());
        if (digitsAt() == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    // Qt programs run under the user's locale, whose decimal separator may not be '.'.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    // Overflow gives an infinity, which the callers turn into error 6.
    const double value = strtod_l(ascii.c_str(), nullptr, cLocale);
    return value;
}

} // namespace vb
