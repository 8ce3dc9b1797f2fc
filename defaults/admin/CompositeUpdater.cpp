#include "defaults/admin/CompositeUpdater.h"

#include "defaults/engine/CompositeTokens.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/ColumnValues.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlLexer.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <optional>
#include <vector>

namespace defaults {

namespace {

const QString Source = QStringLiteral("qdlDefaults362");

[[noreturn]] void fail(int32_t number, const QString& description)
{
    throw vb::Error(number, description, Source);
}

std::optional<QString> textOf(const vb::Variant& value)
{
    if (value.isNull() || value.isEmpty())
        return std::nullopt;
    return vb::CStr(value);
}

// Words that begin a statement of their own and have no place in a condition. The filter's
// shape is what keeps it one statement; these are refused besides, so that such a filter is
// told what is wrong with it before the server is asked.
bool startsStatement(const QString& word)
{
    static const QStringList words = {
        QStringLiteral("ALTER"),       QStringLiteral("BACKUP"),     QStringLiteral("BEGIN"),
        QStringLiteral("BULK"),        QStringLiteral("CHECKPOINT"), QStringLiteral("CLOSE"),
        QStringLiteral("COMMIT"),      QStringLiteral("CREATE"),     QStringLiteral("DBCC"),
        QStringLiteral("DEALLOCATE"),  QStringLiteral("DECLARE"),    QStringLiteral("DELETE"),
        QStringLiteral("DENY"),        QStringLiteral("DROP"),       QStringLiteral("EXEC"),
        QStringLiteral("EXECUTE"),     QStringLiteral("FETCH"),      QStringLiteral("GO"),
        QStringLiteral("GOTO"),        QStringLiteral("GRANT"),      QStringLiteral("IF"),
        QStringLiteral("INSERT"),      QStringLiteral("KILL"),       QStringLiteral("MERGE"),
        QStringLiteral("OPEN"),        QStringLiteral("PRINT"),      QStringLiteral("RAISERROR"),
        QStringLiteral("RECONFIGURE"), QStringLiteral("RESTORE"),    QStringLiteral("RETURN"),
        QStringLiteral("REVOKE"),      QStringLiteral("ROLLBACK"),   QStringLiteral("SAVE"),
        QStringLiteral("SET"),         QStringLiteral("SHUTDOWN"),   QStringLiteral("THROW"),
        QStringLiteral("TRUNCATE"),    QStringLiteral("UPDATE"),     QStringLiteral("USE"),
        QStringLiteral("WAITFOR"),     QStringLiteral("WHILE"),      QStringLiteral("WITH"),
        QStringLiteral("BREAK"),       QStringLiteral("CONTINUE"),   QStringLiteral("DISABLE"),
        QStringLiteral("ENABLE"),      QStringLiteral("READTEXT"),   QStringLiteral("RECEIVE"),
        QStringLiteral("REVERT"),      QStringLiteral("SETUSER"),    QStringLiteral("UPDATETEXT"),
        QStringLiteral("WRITETEXT"),
    };
    for (const QString& w : words)
        if (word.compare(w, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

[[noreturn]] void refuseFilter(const QString& what)
{
    fail(5,
         QStringLiteral("The filter can only be a condition on the table's rows, the text that follows WHERE; "
                        "it holds %1, which would make it more than one statement.")
             .arg(what));
}

} // namespace

struct CompositeUpdater::Columns {
    // The schema's spelling of each column.
    QStringList names;

    // The schema's spelling of a column named in any letter case; raises when there is none.
    QString find(const QString& name, const QString& table) const
    {
        for (const QString& column : names)
            if (column.compare(name, Qt::CaseInsensitive) == 0)
                return column;
        fail(3265, QStringLiteral("The table %1 has no column %2").arg(table, name));
    }
};

CompositeUpdater::CompositeUpdater(std::shared_ptr<ado::Connection> client, Target target)
    : m_client(std::move(client)),
      m_target(std::move(target))
{
}

QString CompositeUpdater::usableFilter(const QString& typed)
{
    const qsizetype nul = typed.indexOf(QChar(u'\0'));
    return nul < 0 ? typed : typed.left(nul);
}

QString CompositeUpdater::whereClause(const QString& condition)
{
    // The closing bracket stands on a line of its own, so that a line comment ending the filter
    // ends before it.
    return condition.isEmpty() ? QString() : QStringLiteral(" WHERE (") + condition + QStringLiteral("\n)");
}

void CompositeUpdater::CheckFilter(const QString& filter, const ado::Dialect& dialect)
{
    using Kind = ado::SqlToken::Kind;
    int depth = 0;
    for (const ado::SqlToken& token : ado::SqlLexer(filter, dialect).tokens()) {
        switch (token.kind) {
        case Kind::String:
            if (!token.closed)
                refuseFilter(QStringLiteral("a quotation that is never closed"));
            break;
        case Kind::QuotedName:
            if (!token.closed)
                refuseFilter(QStringLiteral("a name whose quotes are never closed"));
            break;
        case Kind::BlockComment:
            if (!token.closed)
                refuseFilter(QStringLiteral("a comment that is never closed"));
            break;
        case Kind::Semicolon:
            refuseFilter(QStringLiteral("\";\""));
        case Kind::OpenParen:
            ++depth;
            break;
        case Kind::CloseParen:
            if (--depth < 0)
                refuseFilter(QStringLiteral("a \")\" that closes no \"(\""));
            break;
        case Kind::Word: {
            const QString word = token.text(filter).toString();
            if (startsStatement(word))
                refuseFilter(QStringLiteral("the word %1").arg(word.toUpper()));
            // A query inside brackets belongs to the condition; one outside starts another statement.
            if (depth == 0 && word.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0)
                refuseFilter(QStringLiteral("a SELECT outside brackets"));
            break;
        }
        default:
            break;
        }
    }
    if (depth > 0)
        refuseFilter(QStringLiteral("a \"(\" that is never closed"));
}

QString CompositeUpdater::tableReference(const ado::Dialect& dialect, const QString& databaseName,
                                         const QString& owner, const QString& table)
{
    QStringList parts;
    for (const QString& part : {databaseName, owner, table})
        parts << (part.isEmpty() ? QString() : dialect.quoteIdentifier(part));
    return dialect.tableReference(parts.join(u'.'));
}

QString CompositeUpdater::applicationTable(const QString& table) const
{
    return tableReference(m_client->dialect(), m_target.databaseName, m_target.owner, table);
}

QString CompositeUpdater::tableReference() const
{
    return applicationTable(m_target.tableName);
}

int32_t CompositeUpdater::Count(ado::Connection& counting, const QString& filter) const
{
    const QString condition = usableFilter(filter);
    CheckFilter(condition, counting.dialect());
    const QString sql = QStringLiteral("SELECT COUNT(*) AS CountOfStar FROM ") + tableReference() + whereClause(condition);
    const auto rows = counting.Execute(sql);
    return vb::CLng(rows->Fields(QStringLiteral("CountOfStar")).Value());
}

QStringList CompositeUpdater::fieldList() const
{
    const auto rows =
        m_client->Execute(QStringLiteral("SELECT FieldName FROM %1 WHERE AppCode = ? GROUP BY TableName, FieldName "
                                         "ORDER BY TableName, FieldName")
                              .arg(applicationTable(QStringLiteral("qsysDefaultsMain"))),
                          {m_target.appCode});
    QStringList fields;
    for (; !rows->Eof(); rows->MoveNext()) {
        const std::optional<QString> field = textOf(rows->Fields(0).Value());
        // A field configured for two tables is one column of this one.
        if (field && !fields.contains(*field, Qt::CaseInsensitive))
            fields << *field;
    }
    if (fields.isEmpty())
        fail(3265, QStringLiteral("No fields are configured for the application %1").arg(m_target.appCode));
    return fields;
}

CompositeUpdater::Columns CompositeUpdater::readColumns() const
{
    Columns columns;
    const auto schema = m_client->OpenSchema(
        ado::adSchemaColumns, {m_target.databaseName, m_target.owner, m_target.tableName, vb::Variant()});
    for (; !schema->Eof(); schema->MoveNext())
        columns.names << vb::CStr(schema->Fields(QStringLiteral("COLUMN_NAME")).Value());
    if (columns.names.isEmpty())
        fail(3265, QStringLiteral("The table %1 has no columns that can be read").arg(m_target.tableName));
    return columns;
}

QStringList CompositeUpdater::primaryKey() const
{
    QStringList key;
    const auto schema =
        m_client->OpenSchema(ado::adSchemaPrimaryKeys, {m_target.databaseName, m_target.owner, m_target.tableName});
    for (; !schema->Eof(); schema->MoveNext())
        key << vb::CStr(schema->Fields(QStringLiteral("COLUMN_NAME")).Value());
    if (key.isEmpty())
        fail(3265,
             QStringLiteral("The table %1 has no primary key, through which its rows are updated one by one")
                 .arg(m_target.tableName));
    return key;
}

CompositeUpdater::Outcome CompositeUpdater::Run(const QString& filter, const QString& composite,
                                                const RowWritten& rowWritten)
{
    const ado::Dialect& dialect = m_client->dialect();
    const QString condition = usableFilter(filter);
    CheckFilter(condition, dialect);
    // A run may cover a whole table.
    m_client->setCommandTimeout(0);

    const Columns columns = readColumns();
    const QStringList fields = fieldList();
    const QString column = columns.find(m_target.column, m_target.tableName);

    // The key first, so the data layer can find each row again; then the configured fields and
    // the composite column, each selected once.
    QStringList selected;
    auto select = [&](const QString& name) {
        const QString spelt = columns.find(name, m_target.tableName);
        const qsizetype at = selected.indexOf(spelt);
        if (at >= 0)
            return static_cast<int32_t>(at);
        selected << spelt;
        return static_cast<int32_t>(selected.size() - 1);
    };
    QStringList key;
    for (const QString& part : primaryKey())
        key << selected.at(select(part));
    std::vector<int32_t> fieldIndex;
    for (const QString& field : fields)
        fieldIndex.push_back(select(field));
    const int32_t columnIndex = select(column);

    QStringList quoted;
    for (const QString& name : selected)
        quoted << dialect.quoteIdentifier(name);
    const QString sql = QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                        + tableReference() + whereClause(condition);
    // Read whole as it opens: writing a row never changes what the loop meets next.
    auto rows = ado::Recordset::create();
    rows->Open(sql, m_client, ado::adOpenForwardOnly, ado::adLockOptimistic, ado::adCmdText);

    const QString links = applicationTable(QStringLiteral("AssociatedApps"));
    // Both sides follow the row. A side that carries an application code follows only when the
    // code is this application's, as another application may use the same reference; a side
    // without one (the listener writes none on side 2) names this row.
    const QString relink[2] = {
        QStringLiteral("UPDATE %1 SET AltRef1 = ? WHERE AltRef1 = ? AND (ApplicationCode1 IS NULL OR "
                       "ApplicationCode1 = '' OR ApplicationCode1 = ?)")
            .arg(links),
        QStringLiteral("UPDATE %1 SET AltRef2 = ? WHERE AltRef2 = ? AND (ApplicationCode2 IS NULL OR "
                       "ApplicationCode2 = '' OR ApplicationCode2 = ?)")
            .arg(links),
    };
    // The values go as their columns' text, so that the server finds the links by index.
    const std::vector<std::optional<ado::FieldType>> relinkTypes[2] = {
        ado::ColumnValues::columnTypes(*m_client, QString(), links,
                                       {QStringLiteral("AltRef1"), QStringLiteral("AltRef1"),
                                        QStringLiteral("ApplicationCode1")}),
        ado::ColumnValues::columnTypes(*m_client, QString(), links,
                                       {QStringLiteral("AltRef2"), QStringLiteral("AltRef2"),
                                        QStringLiteral("ApplicationCode2")}),
    };

    Outcome outcome;
    for (; !rows->Eof(); rows->MoveNext()) {
        std::vector<TokenValue> values;
        values.reserve(fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const std::optional<QString> value = textOf(rows->Fields(fieldIndex[i]).Value());
            if (!value && composite.contains(u'@' + fields[i] + u'@', Qt::CaseInsensitive)) {
                QStringList keyText;
                for (const QString& part : key)
                    keyText << part + QStringLiteral(" = ")
                            + textOf(rows->Fields(part).Value()).value_or(QStringLiteral("Null"));
                fail(94,
                     QStringLiteral("Invalid use of Null: the field %1 of the row with %2 is Null, and the composite "
                                    "uses it")
                         .arg(fields[i], keyText.join(QStringLiteral(", "))));
            }
            values.push_back(TokenValue{fields[i], value});
        }
        const QString newValue = ExpandCompositeTokens(composite, values);
        const vb::Variant oldValue = rows->Fields(columnIndex).Value();

        m_client->BeginTrans();
        try {
            rows->Fields(columnIndex).setValue(newValue);
            rows->Update();
            if (!oldValue.isNull() && !oldValue.isEmpty())
                for (size_t side = 0; side < 2; ++side)
                    m_client->ExecuteBound(relink[side],
                                           ado::ColumnValues::bound(*m_client, relinkTypes[side],
                                                                    {vb::Variant(newValue), oldValue,
                                                                     vb::Variant(m_target.appCode)}));
            m_client->CommitTrans();
        } catch (...) {
            if (rows->EditMode() != ado::adEditNone)
                rows->CancelUpdate();
            if (m_client->InTransaction())
                m_client->RollbackTrans();
            throw;
        }
        ++outcome.rowsWritten;
        if (rowWritten && !rowWritten(outcome.rowsWritten)) {
            rows->MoveNext();
            outcome.stopped = !rows->Eof();
            break;
        }
    }
    rows->Close();
    return outcome;
}

QString CompositeUpdater::indexName() const
{
    return QStringLiteral("idx") + m_target.tableName + m_target.column;
}

void CompositeUpdater::CreateIndex()
{
    const ado::Dialect& dialect = m_client->dialect();
    const QString column = readColumns().find(m_target.column, m_target.tableName);
    m_client->Execute(
        QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
            .arg(dialect.quoteIdentifier(indexName()), tableReference(), dialect.quoteIdentifier(column)));
}

} // namespace defaults
