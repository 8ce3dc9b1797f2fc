/*
 * Builds the SQL text for reading and writing rows out of steps both servers share, and leaves
 * delimiters, owners and value comparison to virtual methods. Table references are pasted in as
 * they come, so they must already be delimited, while plain column names are delimited here.
 * updateRow() and deleteRow() find their row through rowCriteria(), which calls sameValue() for
 * columns that held a value. No value enters the text: the order of the ? marks is the order in
 * which the caller must bind.
 */
#include "platform/ado/Dialect.h"

#include "platform/ado/SqlServerDialect.h"
#include "platform/ado/SqliteDialect.h"

namespace ado {

// The dialect is built on the first call and lives until the program exits, so callers may keep
// the reference.
const Dialect& Dialect::sqlServer()
{
    static const SqlServerDialect dialect;
    return dialect;
}

const Dialect& Dialect::sqlite()
{
    static const SqliteDialect dialect;
    return dialect;
}

// Scans once, closing a part at each dot outside delimiters. Quorvane..[a.b] gives Quorvane, an
// empty part and a.b. Empty text still gives one empty part, so parts.back() is valid for callers.
QStringList Dialect::splitQualifiedName(const QString& text)
{
    QStringList parts;
    QString current;
    qsizetype i = 0;
    const QString t = text.trimmed();
    while (i < t.size()) {
        const QChar c = t[i];
        if (c == u'[' || c == u'"' || c == u'`') {
            const QChar close = c == u'[' ? u']' : c;
            ++i;
            while (i < t.size()) {
                if (t[i] == close) {
                    // A doubled closing delimiter is one character of the name and does not end
                    // it: [a]]b] gives a]b.
                    if (i + 1 < t.size() && t[i + 1] == close) {
                        current += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                current += t[i++];
            }
        } else if (c == u'.') {
            parts << current;
            current.clear();
            ++i;
        } else {
            // Spaces outside delimiters are dropped, so dbo . x reads like dbo.x; inside
            // delimiters they belong to the name and are kept.
            if (!c.isSpace())
                current += c;
            ++i;
        }
    }
    parts << current;
    return parts;
}

QString Dialect::tableReference(const QString& text) const
{
    QStringList parts = splitQualifiedName(text);
    // The last part is the table and the one before it the owner. Without owners, longer names
    // take this path too, and whatever stands before those two parts is dropped.
    if (!hasOwners() || parts.size() <= 2) {
        const QString owner = parts.size() >= 2 ? parts[parts.size() - 2] : QString();
        return qualify(owner, parts.back());
    }
    // Catalogue and server names stay, and so does an empty owner between them and the table
    // (Quorvane..Applications is the default schema's table of that database): leaving the
    // empty part out would read the catalogue as the owner. Parts that name nothing in front
    // go, as they stand for the defaults.
    while (parts.size() > 1 && parts.front().isEmpty())
        parts.removeFirst();
    QStringList quoted;
    // An empty part stays bare, so that two dots meet in the result; delimiting it would produce a
    // name of no characters.
    for (const QString& part : parts)
        quoted << (part.isEmpty() ? QString() : quoteIdentifier(part));
    return quoted.join(u'.');
}

QString Dialect::selectTable(const QString& table) const
{
    return QStringLiteral("SELECT * FROM ") + table;
}

QString Dialect::insert(const QString& table, const QStringList& columns) const
{
    // An empty column list with an empty VALUES list is not valid SQL, hence the separate form.
    if (columns.isEmpty())
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES");
    QStringList names;
    QStringList marks;
    for (const QString& column : columns) {
        names << quoteIdentifier(column);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", "))
        + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
}

QString Dialect::selectByKey(const QString& table, const QStringList& columns, const QStringList& keyColumns) const
{
    QStringList names;
    for (const QString& column : columns)
        names << quoteIdentifier(column);
    QStringList terms;
    // These marks are bound in the order of keyColumns. A key bound as Null finds no row, since =
    // is not true for Null.
    for (const QString& key : keyColumns)
        terms << quoteIdentifier(key) + QStringLiteral(" = ?");
    return QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table
        + QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

QString Dialect::sameValue(const QString& quotedColumn, const ReadValue& /*read*/) const
{
    return quotedColumn + QStringLiteral(" = ?");
}

QString Dialect::rowCriteria(const std::vector<ReadValue>& read) const
{
    QStringList terms;
    for (const ReadValue& value : read) {
        const QString column = quoteIdentifier(value.column);
        // A Null needs IS NULL, as = never matches it, and its term has no mark. With a read as
        // Null and b as 5, only b's value is bound.
        terms << (value.isNull ? column + QStringLiteral(" IS NULL") : sameValue(column, value));
    }
    return QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

QString Dialect::updateRow(const QString& table, const QStringList& columns, const std::vector<ReadValue>& read) const
{
    // With two columns to set and three read values, one of them Null, the caller binds the two
    // new values and then the two old ones that are not Null.
    QStringList assignments;
    for (const QString& column : columns)
        assignments << quoteIdentifier(column) + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + assignments.join(QStringLiteral(", "))
        + rowCriteria(read);
}

QString Dialect::deleteRow(const QString& table, const std::vector<ReadValue>& read) const
{
    return QStringLiteral("DELETE FROM ") + table + rowCriteria(read);
}

} // namespace ado
