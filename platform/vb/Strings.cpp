/*
 * Implements VB's string functions on QString, mainly by checking arguments as VB does and then
 * shifting 1-based positions to Qt's 0-based ones. Bad arguments throw Error(5) before any work is
 * done; lengths or positions beyond the end are left to Qt, which shortens the result. The compare
 * argument reaches Qt through sensitivity(). FixedString keeps its declared length only as the
 * size of its value, so each assignment must go through fit().
 */
#include "platform/vb/Strings.h"

#include "platform/vb/Error.h"

namespace vb {

namespace {

Qt::CaseSensitivity sensitivity(VbCompareMethod compare)
{
    return compare == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

void requireNonNegative(int32_t value)
{
    if (value < 0)
        throw Error(5);
}

} // namespace

int32_t Len(const QString& text)
{
    return static_cast<int32_t>(text.size());
}

QString Left(const QString& text, int32_t length)
{
    requireNonNegative(length);
    return text.left(length);
}

QString Right(const QString& text, int32_t length)
{
    requireNonNegative(length);
    return text.right(length);
}

QString Mid(const QString& text, int32_t start)
{
    if (start < 1)
        throw Error(5);
    // Widening to qsizetype matches Qt's index type; a start past the end gives an empty string.
    return text.mid(qsizetype(start) - 1);
}

QString Mid(const QString& text, int32_t start, int32_t length)
{
    requireNonNegative(length);
    if (start < 1)
        throw Error(5);
    return text.mid(qsizetype(start) - 1, length);
}

int32_t InStr(const QString& text, const QString& find, VbCompareMethod compare)
{
    return InStr(1, text, find, compare);
}

int32_t InStr(int32_t start, const QString& text, const QString& find, VbCompareMethod compare)
{
    if (start < 1)
        throw Error(5);
    // This test comes before the one for an empty find, so searching an empty text for an empty
    // string gives 0, not start.
    if (text.isEmpty() || start > text.size())
        return 0;
    if (find.isEmpty())
        return start;
    // indexOf answers -1 when nothing is found, which the + 1 turns into 0; a match at index 2
    // becomes position 3.
    return static_cast<int32_t>(text.indexOf(find, qsizetype(start) - 1, sensitivity(compare)) + 1);
}

QString LTrim(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

QString RTrim(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

QString Trim(const QString& text)
{
    return LTrim(RTrim(text));
}

namespace {

// Character by character with the simple case mapping, so that the length never changes
// ("ß" stays "ß" rather than becoming "SS").
template <typename Map>
QString mapCase(const QString& text, Map map)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A valid surrogate pair is mapped as one character and consumes two units. A lone
        // surrogate goes to map as it stands.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const char32_t mapped = map(c);
        if (QChar::requiresSurrogates(mapped)) {
            out += QChar(QChar::highSurrogate(mapped));
            out += QChar(QChar::lowSurrogate(mapped));
        } else {
            out += QChar(static_cast<char16_t>(mapped));
        }
    }
    return out;
}

} // namespace

QString UCase(const QString& text)
{
    return mapCase(text, [](char32_t c) { return QChar::toUpper(c); });
}

QString LCase(const QString& text)
{
    return mapCase(text, [](char32_t c) { return QChar::toLower(c); });
}

QString Replace(const QString& text, const QString& find, const QString& replacement, int32_t start, int32_t count,
                VbCompareMethod compare)
{
    if (start < 1 || count < -1)
        throw Error(5);
    // Everything below works on rest, so the units before start appear in neither the search nor
    // the result.
    const QString rest = text.mid(qsizetype(start) - 1);
    if (find.isEmpty() || count == 0)
        return rest;
    QString out;
    qsizetype from = 0;
    for (int32_t done = 0; count == -1 || done < count; ++done) {
        const qsizetype at = rest.indexOf(find, from, sensitivity(compare));
        if (at < 0)
            break;
        out += QStringView(rest).mid(from, at - from);
        out += replacement;
        // The search resumes behind the match in rest, so inserted text is not searched again:
        // replacing "aa" with "a" in "aaa" gives "aa".
        from = at + find.size();
    }
    out += QStringView(rest).mid(from);
    return out;
}

QStringList Split(const QString& text, const QString& delimiter, int32_t limit, VbCompareMethod compare)
{
    if (limit < -1)
        throw Error(5);
    if (text.isEmpty() || limit == 0)
        return {};
    if (delimiter.isEmpty())
        return {text};
    QStringList parts;
    qsizetype from = 0;
    // One place is kept for the remainder: with limit 2, "a,b,c" split at "," gives "a" and "b,c".
    // Limit 1 skips the loop and gives the whole text.
    while (limit == -1 || parts.size() + 1 < limit) {
        const qsizetype at = text.indexOf(delimiter, from, sensitivity(compare));
        if (at < 0)
            break;
        parts << text.mid(from, at - from);
        from = at + delimiter.size();
    }
    // Added even when empty, so a text that ends in the delimiter yields an empty last element.
    parts << text.mid(from);
    return parts;
}

QString Join(const QStringList& parts, const QString& delimiter)
{
    return parts.join(delimiter);
}

int StrComp(const QString& a, const QString& b, VbCompareMethod compare)
{
    const int order = QString::compare(a, b, sensitivity(compare));
    // Qt promises only the sign of the result, so it is reduced to -1, 0 or 1.
    return (order > 0) - (order < 0);
}

QString Space(int32_t count)
{
    requireNonNegative(count);
    return QString(count, u' ');
}

// Space raises error 5 for a negative length, so no object with one comes into being.
FixedString::FixedString(int32_t length) : m_value(Space(length))
{
}

FixedString& FixedString::operator=(const QString& text)
{
    // length() is read from the old value before the assignment replaces it; fit returns exactly
    // that many units, so the length survives.
    m_value = fit(text, length());
    return *this;
}

QString FixedString::fit(const QString& text, int32_t length)
{
    requireNonNegative(length);
    // At length 5, "abc" gains two spaces and "abcdefg" becomes "abcde".
    return text.size() >= length ? text.left(length) : text + Space(static_cast<int32_t>(length - text.size()));
}

} // namespace vb
