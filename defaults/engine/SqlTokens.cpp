#include "defaults/engine/SqlTokens.h"

#include "platform/ado/Dialect.h"
#include "platform/ado/SqlLexer.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace defaults {

namespace {

// The value of the field whose token starts at `at` ("@Name@"), and the token's length.
const WorkingRecord::Field* tokenAt(QStringView sql, qsizetype at, const WorkingRecord& record, qsizetype& length)
{
    const qsizetype close = sql.indexOf(u'@', at + 1);
    if (close < 0)
        return nullptr;
    const QStringView name = sql.mid(at + 1, close - at - 1);
    for (const WorkingRecord::Field& field : record.fields()) {
        if (field.value && name.compare(field.name, Qt::CaseInsensitive) == 0) {
            length = close - at + 1;
            return &field;
        }
    }
    return nullptr;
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
    using Kind = ado::SqlToken::Kind;
    const ado::SqlLexer lexer(statement, dialect);
    SqlWithParameters out;
    QString& sql = out.sql;
    sql.reserve(statement.size());
    qsizetype i = 0;
    const qsizetype n = statement.size();
    while (i < n) {
        const ado::SqlToken token = lexer.tokenAt(i);
        if (token.kind == Kind::String) {
            // Inside a literal a value goes in as text, its quotes doubled; a token ends inside
            // its literal.
            const QStringView literal = QStringView(statement).left(token.end);
            while (i < token.end) {
                qsizetype length = 0;
                const WorkingRecord::Field* field = literal[i] == u'@' ? tokenAt(literal, i, record, length) : nullptr;
                if (field) {
                    QString quoted = *field->value;
                    sql += quoted.replace(u'\'', QStringLiteral("''"));
                    i += length;
                } else {
                    sql += literal[i++];
                }
            }
            continue;
        }
        if (!token.isCode()) {
            // Comments and delimited names: a value can become neither.
            sql += token.text(statement);
            i = token.end;
            continue;
        }
        // Code: a token stands wherever its "@" does, and may reach past this piece of code (a
        // field named with a space or a sign); reading goes on after it.
        for (; i < token.end; ++i) {
            qsizetype length = 0;
            if (statement[i] == u'@') {
                if (const WorkingRecord::Field* field = tokenAt(statement, i, record, length)) {
                    sql += u'?';
                    out.parameters.push_back(boundValue(*field->value));
                    i += length;
                    break;
                }
            }
            sql += statement[i];
        }
    }
    return out;
}

} // namespace defaults
