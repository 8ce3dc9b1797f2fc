/*
 * Turns text meant for date, whole-number and yes/no columns into typed values before they are
 * bound to a statement. Column types come from the catalogue through the connection's session, and
 * each value is matched to its column by position. One routine decides for a single value; the
 * table-wide ones apply it along the list, returning either Variants or values ready to bind. Text
 * that cannot be read as its column's type passes through unchanged, and no error is raised for it
 * here.
 */
#include "platform/ado/ColumnValues.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/SchemaColumn.h"
#include "platform/ado/Session.h"
#include "platform/vb/DateText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace ado {

namespace ColumnValues {

namespace {

// Yes/no columns count, so "1" becomes the number 1 for them too. Decimal and floating types do
// not, and their text stays text. The column's own range is not checked: "300" for adTinyInt
// becomes 300.
bool isWholeNumberColumn(const FieldType& columnType)
{
    switch (columnType.type) {
    case adTinyInt:
    case adSmallInt:
    case adInteger:
    case adBigInt:
    case adUnsignedTinyInt:
    case adBoolean: return true;
    default: return false;
    }
}

// The value of a text that writes a whole number plainly: blanks around, a sign, digits, a
// point with digits and an exponent ("12", "12.0", "-0", "1.2e1"); nothing for any other text,
// a fraction, or a number outside 32 bits.
std::optional<int32_t> wholeNumber(const QString& text)
{
    // Most texts are plain digits, read at once.
    const qsizetype sign = !text.isEmpty() && (text[0] == u'-' || text[0] == u'+') ? 1 : 0;
    // Nine digits reach at most 999999999, which fits in 32 bits, so the loop below cannot
    // overflow. A lone sign fails the first test; ten digits or more take the slower path.
    if (text.size() > sign && text.size() - sign <= 9
        && std::all_of(text.begin() + sign, text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        int32_t value = 0;
        for (qsizetype i = sign; i < text.size(); ++i)
            value = value * 10 + (text[i].unicode() - u'0');
        return text[0] == u'-' ? -value : value;
    }
    // The exponent is held to nine digits so that its toInt below cannot overflow.
    static const QRegularExpression plain(
        QStringLiteral("^\\s*([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]{1,9}))?\\s*$"));
    const QRegularExpressionMatch match = plain.match(text);
    // The pattern also matches an empty text, "." and "e5", which have no digit on either side of
    // the point; they are not numbers.
    if (!match.hasMatch() || (match.capturedLength(2) == 0 && match.capturedLength(3) == 0))
        return std::nullopt;
    // The digits are joined and the point is kept as a position among them: "1.2e1" gives "12"
    // with the point at 1 + 1 = 2, which is 12.
    QString digits = match.captured(2) + match.captured(3);
    qsizetype point = match.capturedLength(2) + (match.capturedLength(4) ? match.captured(4).toInt() : 0);
    // Leading zeros say nothing and would only move the point.
    while (!digits.isEmpty() && digits.front() == u'0') {
        // Each zero removed moves the point one place left: "0.05e2" starts as "005" with the
        // point at 3 and ends as "5" with the point at 1, which is 5.
        digits.remove(0, 1);
        --point;
    }
    // Only zeros were written, so the value is 0 whatever the exponent, and the point need not be
    // looked at.
    if (digits.isEmpty())
        return 0;
    if (point < digits.size()) {
        // The first digit is now not zero, so a point before it means a fraction: "0.05" leaves
        // "5" with the point at -1. Leaving here also keeps the loop below from starting at a
        // negative index.
        if (point < 0)
            return std::nullopt;
        // Digits after the point must all be zero: "12.0" is cut to "12", while "12.5" is refused.
        for (qsizetype i = point; i < digits.size(); ++i)
            if (digits[i] != u'0')
                return std::nullopt;
        digits.truncate(point);
    } else if (point > 10) {
        // No 32-bit number has more than ten digits. Stopping here keeps "1e999999999" from
        // building a string of that many zeros.
        return std::nullopt;
    } else {
        // Zeros fill the places up to the point: "12e3" has its point at 5 and becomes "12000".
        digits += QString(point - digits.size(), u'0');
    }
    bool ok = false;
    const qlonglong value = (match.captured(1) == u"-" ? u'-' + digits : digits).toLongLong(&ok);
    // Ten digits can still exceed 32 bits, and a text cut at its point may even exceed 64, which
    // clears ok. "-2147483648" passes; "2147483648" does not.
    if (!ok || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

} // namespace

vb::Variant forColumn(const vb::Variant& value, const FieldType& columnType)
{
    // Numbers, dates, Null and other values that are not text are left as the caller typed them.
    if (value.kind() != vb::Variant::Kind::String)
        return value;
    if (columnType.isDate()) {
        if (const std::optional<vb::Date> date = vb::parseDate(value.stringValue()))
            return *date;
    } else if (isWholeNumberColumn(columnType)) {
        if (const std::optional<int32_t> number = wholeNumber(value.stringValue()))
            return *number;
    }
    return value;
}

std::vector<std::optional<FieldType>> columnTypes(Connection& db, const QString& owner, const QString& table,
                                                  const QStringList& columns)
{
    Session& session = db.session();
    // The lambda refers to this call's arguments and locals, so the session must run it before
    // returning and must not keep it.
    return session.columnTypes(owner, table, columns, [&] {
        const QStringList parts = Dialect::splitQualifiedName(table);
        const QString tableName = parts.back();
        // The parts are counted from the end: "sales.dbo.orders" gives table orders, owner dbo and
        // catalog sales. An empty middle part, as in "sales..orders", falls back to the owner
        // passed in.
        const QString tableOwner =
            parts.size() >= 2 && !parts[parts.size() - 2].isEmpty() ? parts[parts.size() - 2] : owner;
        const QString catalog = parts.size() >= 3 ? parts[parts.size() - 3] : QString();
        const bool owners = session.dialect().hasOwners();
        const std::vector<SchemaColumn>& described =
            session.tableColumns(owners ? catalog : QString(), owners ? tableOwner : QString(), tableName);
        // Every entry starts without a type, so a column that finds no match below stays that way
        // and keeps its position in the list.
        Session::ColumnTypes types(static_cast<size_t>(columns.size()));
        for (qsizetype i = 0; i < columns.size(); ++i) {
            for (const SchemaColumn& column : described) {
                if (column.name.compare(columns[i], Qt::CaseInsensitive) == 0) {
                    types[static_cast<size_t>(i)] = column.type;
                    break;
                }
            }
        }
        return types;
    });
}

std::vector<vb::Variant> forTable(Connection& db, const QString& owner, const QString& table,
                                  const QStringList& columns, const std::vector<vb::Variant>& values)
{
    std::vector<vb::Variant> typed = values;
    const bool anyText = std::any_of(values.begin(), values.end(),
                                     [](const vb::Variant& v) { return v.kind() == vb::Variant::Kind::String; });
    // Only text can change, so without any the catalogue is not asked.
    if (!anyText)
        return typed;
    const std::vector<std::optional<FieldType>> types = columnTypes(db, owner, table, columns);
    // Stops at the shorter list, so values beyond the named columns stay as they are.
    for (size_t i = 0; i < types.size() && i < typed.size(); ++i)
        if (types[i])
            typed[i] = forColumn(typed[i], *types[i]);
    return typed;
}

std::vector<QVariant> bound(Connection& db, const QString& owner, const QString& table, const QStringList& columns,
                            const std::vector<vb::Variant>& values)
{
    // The types are looked up even when no value is text, as the session's part of the binding
    // depends on them too.
    return bound(db, columnTypes(db, owner, table, columns), values);
}

std::vector<QVariant> bound(Connection& db, const std::vector<std::optional<FieldType>>& types,
                            const std::vector<vb::Variant>& values)
{
    const Session& session = db.session();
    std::vector<QVariant> out;
    out.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const std::optional<FieldType> type = i < types.size() ? types[i] : std::nullopt;
        // Reached by values past the last column and by columns the catalogue does not list.
        if (!type) {
            out.push_back(session.bindValue(values[i]));
            continue;
        }
        // The text is read first, while the value is still a Variant; the session then converts it
        // for binding and fits the result to the column.
        out.push_back(session.forColumn(session.bindValue(forColumn(values[i], *type)), *type));
    }
    return out;
}

} // namespace ColumnValues

} // namespace ado
