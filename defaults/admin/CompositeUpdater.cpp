/*
 * Rebuilds one column of a table, the composite, from a template whose tokens are filled with
 * other fields of the same row. Run checks the filter, matches the configured fields to the
 * table's real columns, reads the selected rows and writes them one by one. Each row is written in
 * a transaction of its own together with the links in AssociatedApps that refer to its old value,
 * so a failure undoes that row and keeps the earlier ones. Count applies the same cut and check to
 * the filter, so it counts the rows by the condition that Run would use. CreateIndex is separate
 * and puts an index on the composite column.
 */
#include "defaults/admin/CompositeUpdater.h"

#include "defaults/admin/ManagementQueries.h"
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

// Passed with every error that fail() raises, as the error's source.
const QString Source = QStringLiteral("qdlDefaults362");

[[noreturn]] void fail(int32_t number, const QString& description)
{
    throw vb::Error(number, description, Source);
}

// Puts Null and Empty together as "no value"; a zero-length string still counts as a value.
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
    // Whole words are compared, so a column called UpdateDate passes. A column whose name is one
    // of these words can still be used in quotes, because quoted names reach CheckFilter as
    // another kind of token.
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

// Never returns, so the cases in CheckFilter that call it need no break after it. The argument
// completes the phrase "it holds ...".
[[noreturn]] void refuseFilter(const QString& what)
{
    fail(5,
         QStringLiteral("The filter can only be a condition on the table's rows, the text that follows WHERE; "
                        "it holds %1, which would make it more than one statement.")
             .arg(what));
}

} // namespace

// The table's real columns, against which configured names are matched. Since find() returns the
// schema's own spelling, two spellings of one column end up as the same text.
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

// Cuts the filter at its first null character. It has to run before CheckFilter, so that the text
// checked and the text sent are the same.
QString CompositeUpdater::usableFilter(const QString& typed)
{
    const qsizetype nul = typed.indexOf(QChar(u'\0'));
    return nul < 0 ? typed : typed.left(nul);
}

// An empty condition gives no clause at all, so the statement then covers the whole table.
QString CompositeUpdater::whereClause(const QString& condition)
{
    // The closing bracket stands on a line of its own, so that a line comment ending the filter
    // ends before it.
    return condition.isEmpty() ? QString() : QStringLiteral(" WHERE (") + condition + QStringLiteral("\n)");
}

// Walks the filter's tokens once and raises at the first one that could end the condition or the
// bracket that whereClause puts round it. Strings, quoted names and comments are tokens of their
// own, so brackets and words inside them do not count.
void CompositeUpdater::CheckFilter(const QString& filter, const ado::Dialect& dialect)
{
    using Kind = ado::SqlToken::Kind;
    int depth = 0;
    for (const ado::SqlToken& token : ado::SqlLexer(filter, dialect).tokens()) {
        switch (token.kind) {
        case Kind::String:
            // An open quotation would swallow the closing bracket that whereClause adds.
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
        case Kind::Semicolon: refuseFilter(QStringLiteral("\";\""));
        case Kind::OpenParen: ++depth; break;
        case Kind::CloseParen:
            // Tested at each bracket, not just at the end: "a = 1) OR (b = 2" balances as a whole,
            // but its first ")" takes the depth to -1 and would close the bracket of the WHERE
            // clause.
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
        default: break;
        }
    }
    if (depth > 0)
        refuseFilter(QStringLiteral("a \"(\" that is never closed"));
}

QString CompositeUpdater::tableReference(const ado::Dialect& dialect, const QString& databaseName, const QString& owner,
                                         const QString& table)
{
    QStringList parts;
    // An empty part keeps its place between the dots: a database, no owner and a table give the
    // database name, two dots and the table name, so the table is not taken for an owner.
    for (const QString& part : {databaseName, owner, table})
        parts << (part.isEmpty() ? QString() : dialect.quoteIdentifier(part));
    return dialect.tableReference(parts.join(u'.'));
}

// Places any table, including qsysDefaultsMain and AssociatedApps, in the target's database and
// under its owner.
QString CompositeUpdater::applicationTable(const QString& table) const
{
    return tableReference(m_client->dialect(), m_target.databaseName, m_target.owner, table);
}

QString CompositeUpdater::tableReference() const
{
    return applicationTable(m_target.tableName);
}

// Runs on the connection passed in, whose dialect is used to check the filter, while the table
// name is quoted in m_client's dialect. The two connections therefore need to share a dialect.
int32_t CompositeUpdater::Count(ado::Connection& counting, const QString& filter) const
{
    const QString condition = usableFilter(filter);
    CheckFilter(condition, counting.dialect());
    const QString sql =
        QStringLiteral("SELECT COUNT(*) AS CountOfStar FROM ") + tableReference() + whereClause(condition);
    const auto rows = counting.Execute(sql);
    return vb::CLng(rows->Fields(QStringLiteral("CountOfStar")).Value());
}

// Gives the field names configured for the application, in the order the query returns them and
// with repeats dropped without regard to case. These names are also the token names in the
// composite.
QStringList CompositeUpdater::fieldList() const
{
    const auto rows = m_client->Execute(
        ManagementQueries(m_client->dialect()).applicationFields(applicationTable(QStringLiteral("qsysDefaultsMain"))),
        {m_target.appCode});
    QStringList fields;
    for (; !rows->Eof(); rows->MoveNext()) {
        const std::optional<QString> field = textOf(rows->Fields(0).Value());
        // A field configured for two tables is one column of this one.
        if (field && !fields.contains(*field, Qt::CaseInsensitive))
            fields << *field;
    }
    // Without any field no token could be filled, so the run ends before a row is read.
    if (fields.isEmpty())
        fail(3265, QStringLiteral("No fields are configured for the application %1").arg(m_target.appCode));
    return fields;
}

CompositeUpdater::Columns CompositeUpdater::readColumns() const
{
    Columns columns;
    // The restrictions are database, owner, table and column; the empty last one asks for all
    // columns.
    const auto schema = m_client->OpenSchema(
        ado::adSchemaColumns, {m_target.databaseName, m_target.owner, m_target.tableName, vb::Variant()});
    for (; !schema->Eof(); schema->MoveNext())
        columns.names << vb::CStr(schema->Fields(QStringLiteral("COLUMN_NAME")).Value());
    // A table that does not exist shows up here too, as a schema with no rows.
    if (columns.names.isEmpty())
        fail(3265, QStringLiteral("The table %1 has no columns that can be read").arg(m_target.tableName));
    return columns;
}

// A key over several columns gives several names. An empty key is refused because Update() could
// not tell which row to write.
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

// The columns one run reads: the key first, so the data layer can find each row again; then the
// configured fields and the composite column, each selected once.
struct CompositeUpdater::Selection {
    // In the order of the SELECT list, so a position here is also the field's index in the
    // recordset.
    QStringList names;
    QStringList key;
    // The names as configured, not as the schema spells them, since tokens are matched by these.
    QStringList fields;
    // Runs parallel to fields: entry i is the position in names of the column that fields[i]
    // stands for.
    std::vector<int32_t> fieldIndex;
    int32_t columnIndex = 0;
};

// The link updates that follow a row, one per side, and the types their values go as.
struct CompositeUpdater::Relinks {
    // Entry 0 belongs to side 1 of a link, entry 1 to side 2.
    QString statement[2];
    std::vector<std::optional<ado::FieldType>> types[2];
};

// Resolves names to positions. With key ID, fields ID and Name and composite column Ref, names
// becomes ID, Name, Ref, fieldIndex becomes 0, 1 and columnIndex 2. A name that the table lacks
// raises 3265.
CompositeUpdater::Selection CompositeUpdater::selection() const
{
    const Columns columns = readColumns();
    Selection selected;
    selected.fields = fieldList();
    auto select = [&](const QString& name) {
        const QString spelt = columns.find(name, m_target.tableName);
        // An exact comparison is enough, as both texts carry the schema's spelling.
        const qsizetype at = selected.names.indexOf(spelt);
        if (at >= 0)
            return static_cast<int32_t>(at);
        selected.names << spelt;
        return static_cast<int32_t>(selected.names.size() - 1);
    };
    // Must come before the fields, as the order of these calls sets the order of the columns.
    for (const QString& part : primaryKey())
        selected.key << selected.names.at(select(part));
    for (const QString& field : selected.fields)
        selected.fieldIndex.push_back(select(field));
    selected.columnIndex = select(columns.find(m_target.column, m_target.tableName));
    return selected;
}

// Prepared once per run, so the column types are not looked up again for each row.
CompositeUpdater::Relinks CompositeUpdater::relinks() const
{
    const QString links = applicationTable(QStringLiteral("AssociatedApps"));
    const ManagementQueries queries(m_client->dialect());
    Relinks relinks;
    for (int side = 1; side <= 2; ++side) {
        relinks.statement[side - 1] = queries.followLink(links, side);
        // The values go as their columns' text, so that the server finds the links by index.
        const QString altRef = QStringLiteral("AltRef%1").arg(side);
        // The order has to match the values that writeRow binds: new reference, old reference,
        // application code.
        relinks.types[side - 1] = ado::ColumnValues::columnTypes(
            *m_client, QString(), links, {altRef, altRef, QStringLiteral("ApplicationCode%1").arg(side)});
    }
    return relinks;
}

// Pairs each configured field with its value in the current row. A field without a value is passed
// on as such if the composite does not mention it, and stops the run if it does.
std::vector<TokenValue> CompositeUpdater::tokenValues(const Selection& selected, ado::Recordset& row,
                                                      const QString& composite) const
{
    std::vector<TokenValue> values;
    values.reserve(selected.fields.size());
    for (qsizetype i = 0; i < selected.fields.size(); ++i) {
        const QString& field = selected.fields[i];
        const std::optional<QString> value = textOf(row.Fields(selected.fieldIndex[i]).Value());
        // Only a field written between two @ signs counts as used: with "@Name@" a Null in Name
        // raises, while a Null in another field does not.
        if (!value && composite.contains(u'@' + field + u'@', Qt::CaseInsensitive)) {
            // Names the row in the message by its key, for example "ID = 7, Line = 2", so the user
            // can find it.
            QStringList keyText;
            for (const QString& part : selected.key)
                keyText << part + QStringLiteral(" = ")
                        + textOf(row.Fields(part).Value()).value_or(QStringLiteral("Null"));
            fail(94,
                 QStringLiteral("Invalid use of Null: the field %1 of the row with %2 is Null, and the composite "
                                "uses it")
                     .arg(field, keyText.join(QStringLiteral(", "))));
        }
        values.push_back(TokenValue{field, value});
    }
    return values;
}

// Writes the new value and moves the links from the old one on both sides, all or nothing.
void CompositeUpdater::writeRow(ado::Recordset& row, int32_t columnIndex, const Relinks& relinks,
                                const QString& newValue)
{
    // Read before setValue, after which the field would give the new value and the links could not
    // be found.
    const vb::Variant oldValue = row.Fields(columnIndex).Value();
    m_client->BeginTrans();
    try {
        row.Fields(columnIndex).setValue(newValue);
        row.Update();
        // A row that had no value yet has no links to move.
        if (!oldValue.isNull() && !oldValue.isEmpty())
            for (size_t side = 0; side < 2; ++side)
                m_client->ExecuteBound(
                    relinks.statement[side],
                    ado::ColumnValues::bound(*m_client, relinks.types[side],
                                             {vb::Variant(newValue), oldValue, vb::Variant(m_target.appCode)}));
        m_client->CommitTrans();
    } catch (...) {
        // Drops the pending edit, which would otherwise stay on the recordset after the failure.
        if (row.EditMode() != ado::adEditNone)
            row.CancelUpdate();
        // The error may itself have ended the transaction, and a rollback without one would raise
        // and hide the first error.
        if (m_client->InTransaction())
            m_client->RollbackTrans();
        // Passes the first error on, which ends the run; rows committed before it stay written.
        throw;
    }
}

CompositeUpdater::Outcome CompositeUpdater::Run(const QString& filter, const QString& composite,
                                                const RowWritten& rowWritten)
{
    const ado::Dialect& dialect = m_client->dialect();
    const QString condition = usableFilter(filter);
    // Comes before any query, so a refused filter costs no trip to the server.
    CheckFilter(condition, dialect);
    // A run may cover a whole table.
    m_client->setCommandTimeout(0);

    const Selection selected = selection();
    QStringList quoted;
    for (const QString& name : selected.names)
        quoted << dialect.quoteIdentifier(name);
    // The columns stand in the order of selected.names, on which the indexes in Selection rely.
    const QString sql = QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + tableReference() + whereClause(condition);
    // Read whole as it opens: writing a row never changes what the loop meets next.
    auto rows = ado::Recordset::create();
    rows->Open(sql, m_client, ado::adOpenForwardOnly, ado::adLockOptimistic, ado::adCmdText);
    const Relinks links = relinks();

    Outcome outcome;
    for (; !rows->Eof(); rows->MoveNext()) {
        // Expanded before writeRow opens its transaction, so a Null that raises here leaves
        // nothing to undo.
        const QString newValue = ExpandCompositeTokens(composite, tokenValues(selected, *rows, composite));
        writeRow(*rows, selected.columnIndex, links, newValue);
        // Counted after the commit, so the callback only hears of rows that are really written.
        ++outcome.rowsWritten;
        if (rowWritten && !rowWritten(outcome.rowsWritten)) {
            // Looks one row ahead to see whether anything was left: of three rows, a stop after
            // the second gives stopped = true, one after the third leaves it false because the
            // work was done.
            rows->MoveNext();
            outcome.stopped = !rows->Eof();
            break;
        }
    }
    rows->Close();
    return outcome;
}

// Table Orders and column Ref give idxOrdersRef.
QString CompositeUpdater::indexName() const
{
    return QStringLiteral("idx") + m_target.tableName + m_target.column;
}

void CompositeUpdater::CreateIndex()
{
    const ado::Dialect& dialect = m_client->dialect();
    // Takes the column's spelling from the schema and raises 3265 for an unknown column before the
    // server is asked to build anything.
    const QString column = readColumns().find(m_target.column, m_target.tableName);
    m_client->Execute(
        QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
            .arg(dialect.quoteIdentifier(indexName()), tableReference(), dialect.quoteIdentifier(column)));
}

} // namespace defaults
