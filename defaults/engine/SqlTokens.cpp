#include "defaults/engine/SqlTokens.h"

#include "platform/ado/Dialect.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace defaults {

namespace {

// The value of the field whose token starts at `at` ("@Name@"), and the token's length.
const WorkingRecord::Field* tokenAt(const QString& sql, qsizetype at, const WorkingRecord& record, qsizetype& length)
{
    const qsizetype close = sql.indexOf(u'@', at + 1);
    if (close < 0)
        return nullptr;
    const QStringView name = QStringView(sql).mid(at + 1, close - at - 1);
    for (const WorkingRecord::Field& field : record.fields()) {
        if (field.value && name.compare(field.name, Qt::CaseInsensitive) == 0) {
            length = close - at + 1;
            return &field;
        }
    }
    return nullptr;
}

// The end (one past the last character) of the line comment that opens at `at`.
qsizetype lineCommentEnd(const QString& sql, qsizetype at)
{
    const qsizetype found = sql.indexOf(u'\n', at + 2);
    return found < 0 ? sql.size() : found + 1;
}

// The end of the block comment that opens at `at`, read as the server reads it: where block
// comments nest, every "/*" inside needs its own "*/". An unclosed comment runs to the end.
qsizetype blockCommentEnd(const QString& sql, qsizetype at, bool nested)
{
    int depth = 1;
    qsizetype i = at + 2;
    while (i + 1 < sql.size()) {
        if (sql[i] == u'*' && sql[i + 1] == u'/') {
            i += 2;
            if (--depth == 0)
                return i;
        } else if (nested && sql[i] == u'/' && sql[i + 1] == u'*') {
            ++depth;
            i += 2;
        } else {
            ++i;
        }
    }
    return sql.size();
}

// The end of the delimited identifier that opens at `at`; a doubled closing delimiter inside
// belongs to the name.
qsizetype identifierEnd(const QString& sql, qsizetype at, QChar close)
{
    qsizetype i = at + 1;
    while (i < sql.size()) {
        if (sql[i] == close) {
            if (i + 1 < sql.size() && sql[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

// A field's value as its ? mark is bound. Pasted into the statement, a value that reads as a
// number was a number ("@A@ + @B@" added); bound as text it would be text, which SQL Server
// joins with + instead of adding. So a number binds as a number: a Long when it is whole and in
// range, else a Double; anything else binds as text.
vb::Variant boundValue(const QString& value)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!number.match(value).hasMatch())
        return value;
    const QString text = value.trimmed();
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok && whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max())
        return static_cast<int32_t>(whole);
    const double real = text.toDouble(&ok);
    if (ok && std::isfinite(real))
        return real;
    return value;
}

} // namespace

SqlWithParameters SubstituteSqlTokens(const QString& statement, const WorkingRecord& record,
                                      const ado::Dialect& dialect)
{
    const bool nestedComments = dialect.nestsBlockComments();
    SqlWithParameters out;
    QString& sql = out.sql;
    sql.reserve(statement.size());
    bool inLiteral = false;
    qsizetype i = 0;
    const qsizetype n = statement.size();
    while (i < n) {
        const QChar c = statement[i];
        if (c == u'\'') {
            // A doubled quote inside a literal is a quote character: leaving and entering again
            // reads it the same way.
            inLiteral = !inLiteral;
            sql += c;
            ++i;
            continue;
        }
        if (c == u'@') {
            qsizetype length = 0;
            if (const WorkingRecord::Field* field = tokenAt(statement, i, record, length)) {
                if (inLiteral) {
                    QString quoted = *field->value;
                    sql += quoted.replace(u'\'', QStringLiteral("''"));
                } else {
                    sql += u'?';
                    out.parameters.push_back(boundValue(*field->value));
                }
                i += length;
                continue;
            }
        }
        if (!inLiteral) {
            qsizetype end = -1;
            if (c == u'-' && i + 1 < n && statement[i + 1] == u'-')
                end = lineCommentEnd(statement, i);
            else if (c == u'/' && i + 1 < n && statement[i + 1] == u'*')
                end = blockCommentEnd(statement, i, nestedComments);
            else if (c == u'"')
                end = identifierEnd(statement, i, u'"');
            else if (c == u'[')
                end = identifierEnd(statement, i, u']');
            if (end >= 0) {
                sql += QStringView(statement).mid(i, end - i);
                i = end;
                continue;
            }
        }
        sql += c;
        ++i;
    }
    return out;
}

} // namespace defaults
