/*
 * Turns a Variant into text by a VB pattern. Format settles the empty cases, then lets
 * isDatePattern choose between formatDate, which walks the pattern token by token, and
 * formatNumber, which rounds a string of decimal digits instead of the double. Text that cannot be
 * read as the chosen kind is returned before any conversion is tried.
 */
#include "platform/vb/Format.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/DateText.h"
#include "platform/vb/Error.h"
#include "platform/vb/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace vb {

namespace {

enum class Field { Year4, Year2, Month, Day, Hour, Minute, Second };

// One pattern token and the date field it stands for; the table's order decides which token wins
// where several match.
struct DateToken {
    QStringView text;
    Field field;
    int width; // 2 pads to two digits, 1 shows the plain number
};

// Longest first, so "yyyy" wins over "yy" and "mm" over "m".
constexpr DateToken dateTokens[] = {
    {u"yyyy", Field::Year4, 4}, {u"yy", Field::Year2, 2}, {u"mm", Field::Month, 2},  {u"m", Field::Month, 1},
    {u"dd", Field::Day, 2},     {u"d", Field::Day, 1},    {u"hh", Field::Hour, 2},   {u"h", Field::Hour, 1},
    {u"nn", Field::Minute, 2},  {u"n", Field::Minute, 1}, {u"ss", Field::Second, 2}, {u"s", Field::Second, 1},
};

// One unquoted, unescaped date letter is enough to make the whole pattern a date pattern, so a
// number pattern must quote or escape such letters in its literals to avoid this.
bool isDatePattern(const QString& pattern)
{
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'\\' && !quoted)
            ++i;
        else if (!quoted && QStringView(u"dDmMyYhHnNsS").contains(c))
            return true;
    }
    return false;
}

int fieldValue(const DateParts& p, Field field)
{
    switch (field) {
    case Field::Year4: return p.year;
    case Field::Year2: return p.year % 100;
    case Field::Month: return p.month;
    case Field::Day: return p.day;
    case Field::Hour: return p.hour;
    case Field::Minute: return p.minute;
    case Field::Second: return p.second;
    }
    return 0;
}

QString formatDate(const Date& date, const QString& pattern)
{
    const DateParts parts = date.parts();
    QString out;
    // Set by an hour token and cleared by the next token of another kind. Literals leave it alone,
    // so in "hh:mm dd/mm" the first "mm" is minutes and the second is the month.
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'"') {
            const qsizetype close = pattern.indexOf(u'"', i + 1);
            // An unclosed quote runs to the end of the pattern; i then passes the end and the loop
            // stops.
            const qsizetype end = close < 0 ? pattern.size() : close;
            out += QStringView(pattern).mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < pattern.size())
                out += pattern[i + 1];
            i += 2;
            continue;
        }
        const DateToken* token = nullptr;
        for (const DateToken& t : dateTokens) {
            if (QStringView(pattern).mid(i, t.text.size()).compare(t.text, Qt::CaseInsensitive) == 0) {
                token = &t;
                break;
            }
        }
        if (!token) {
            out += c;
            ++i;
            continue;
        }
        const Field field = token->field == Field::Month && afterHour ? Field::Minute : token->field;
        afterHour = field == Field::Hour;
        out += QStringLiteral("%1").arg(fieldValue(parts, field), token->width, 10, QLatin1Char('0'));
        i += token->text.size();
    }
    return out;
}

// Adds one unit in the last place of a string of decimal digits.
void incrementDigits(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Every digit was a nine: "999" has become "000" and now grows to "1000".
    digits.insert(digits.begin(), '1');
}

// Works in three steps: find the placeholder run and count its digits, round the value's decimal
// digits to that many decimals, then trim or pad and put the literals back around the result.
QString formatNumber(double value, const QString& pattern)
{
    qsizetype first = 0;
    while (first < pattern.size() && !QStringView(u"0#.").contains(pattern[first]))
        ++first;
    if (first == pattern.size())
        return pattern;
    qsizetype last = first;
    int integerZeros = 0, decimals = 0, decimalZeros = 0;
    bool point = false;
    for (qsizetype i = first; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'.' && !point) {
            point = true;
        } else if (c == u'0' || c == u'#') {
            if (point) {
                ++decimals;
                // Holds the position of the last '0' after the point, which is the least number of
                // decimals shown: "0.0#" allows two but keeps one, so 3 gives "3.0".
                decimalZeros = c == u'0' ? decimals : decimalZeros;
            } else if (c == u'0') {
                ++integerZeros;
            }
        } else {
            continue;
        }
        // A gap since the previous placeholder means a literal inside the run, as in "00-00".
        if (i != last + 1 && i != first)
            throw Error(5);
        last = i;
    }

    // The value's 15 significant digits as VB sees them, then rounding on those digits.
    char buffer[64];
    // One digit before the point and 14 after it make 15, already rounded by to_chars, so binary
    // noise further down cannot tip a half the wrong way.
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14).ptr;
    const std::string text(buffer, end);
    const std::string significant = text.substr(0, 1) + text.substr(2, 14);
    const int exponent = std::stoi(text.substr(text.find('e') + 1));
    std::string integer, fraction;
    if (exponent >= 0) {
        // Zeros are added where the number has more integer digits than the 15 held, so that both
        // substr calls stay in range.
        const std::string padded = significant + std::string(std::max(0, exponent + 1 - 15), '0');
        integer = padded.substr(0, exponent + 1);
        fraction = padded.substr(exponent + 1);
    } else {
        integer = "0";
        fraction = std::string(-exponent - 1, '0') + significant;
    }
    if (static_cast<int>(fraction.size()) > decimals) {
        const bool roundUp = fraction[decimals] >= '5';
        fraction.resize(decimals);
        if (roundUp) {
            // Both parts are joined so that a carry can cross the point: 9.995 with "0.00" goes
            // from "999" to "1000", which splits into "10" and "00".
            std::string all = integer + fraction;
            incrementDigits(all);
            integer = all.substr(0, all.size() - decimals);
            fraction = all.substr(all.size() - decimals);
        }
    }
    // Taken after rounding, so -0.4 with "0" gives "0" without a minus sign.
    const bool zero = (integer + fraction).find_first_not_of('0') == std::string::npos;
    // Zero leaves no integer digits here, which is why "#" shows nothing for it; the padding below
    // restores as many zeros as the pattern asks for.
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    if (static_cast<int>(integer.size()) < integerZeros)
        integer.insert(0, integerZeros - integer.size(), '0');
    while (static_cast<int>(fraction.size()) > decimalZeros && fraction.back() == '0')
        fraction.pop_back();

    QString out = pattern.left(first);
    if (value < 0 && !zero)
        out += u'-';
    out += QString::fromLatin1(integer);
    if (point)
        out += u'.' + QString::fromLatin1(fraction);
    return out + pattern.mid(last + 1);
}

} // namespace

QString Format(const Variant& value, const QString& pattern)
{
    if (value.isEmpty() || value.isNull())
        return {};
    if (pattern.isEmpty())
        return CStr(value);
    const bool text = value.kind() == Variant::Kind::String;
    if (isDatePattern(pattern)) {
        // Numeric text passes this test too and goes on to CDate.
        if (text && !IsDate(value) && !IsNumeric(value))
            return value.stringValue();
        return formatDate(CDate(value), pattern);
    }
    if (text && !IsNumeric(value))
        return value.stringValue();
    return formatNumber(CDbl(value), pattern);
}

} // namespace vb
