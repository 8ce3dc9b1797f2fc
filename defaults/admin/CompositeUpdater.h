#pragma once
#include "defaults/engine/CompositeTokens.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ado {
class Connection;
class Dialect;
class Recordset;
} // namespace ado

namespace defaults {

// Recomputes a composite column for the existing rows of an application's table: the rows a
// filter selects get the composite expanded over their own field values, as record creation
// expands it, and both sides of the links in AssociatedApps that named a row by its old value
// are pointed at the new one (a side that carries another application's code excepted). Holds
// no window; the updater dialog drives it.
//
// Each row is written with its two link updates in a transaction of its own on the client's
// connection, so a failure leaves that row and its links as they were and the rows before it
// finished. The rows are read whole before the first is written, so a filter or an index on the
// composite column never brings a written row round again.
class CompositeUpdater {
public:
    // The table and column to recompute. Database and owner qualify the application's tables on
    // servers that have them; elsewhere the table is named alone.
    struct Target {
        QString databaseName;
        QString owner;
        QString tableName;
        QString column;
        QString appCode;
    };

    // After each row written: the number of rows written so far. Answering false stops the run
    // after that row.
    using RowWritten = std::function<bool(int32_t rowsWritten)>;

    struct Outcome {
        int32_t rowsWritten = 0;
        bool stopped = false; // stopped by the caller before the last row
    };

    CompositeUpdater(std::shared_ptr<ado::Connection> client, Target target);

    const Target& target() const { return m_target; }

    // The filter that counts: the text before its first NUL character. Empty: every row.
    static QString usableFilter(const QString& typed);
    // Raises error 5 unless the filter is a condition alone. It goes inside the brackets of
    // "WHERE (" and ")" of the updater's own SELECT, so it is refused when, read as the server
    // reads it (its quotes, numbers, line ends and comment nesting), it closes that bracket,
    // leaves one of its own open, ends the statement with ";", or opens a quotation or block
    // comment it never closes. A word that starts a statement, or a SELECT outside brackets, is
    // refused besides.
    static void CheckFilter(const QString& filter, const ado::Dialect& dialect);
    // What follows the table in the updater's SELECT: " WHERE (", the filter and ")" on a line
    // of its own; nothing for an empty filter.
    static QString whereClause(const QString& condition);

    // The rows the filter selects, counted on the given connection (CountOfStar).
    int32_t Count(ado::Connection& counting, const QString& filter) const;

    // Writes the composite into every row the filter selects, in the order the rows come. The
    // first failure ends the run and is raised; the row it met is left as it was. A field that
    // is Null in a row fails that row when its token stands in the composite.
    Outcome Run(const QString& filter, const QString& composite, const RowWritten& rowWritten = {});

    // The name of the column's index: "idx", the table and the column.
    QString indexName() const;
    // Creates a plain (not unique) index on the column: references may repeat or be Null.
    void CreateIndex();

    // The target table as the client's server names it.
    QString tableReference() const;
    // A table of a database and owner as the server names it: each part that is given,
    // delimited, where the server has owners and catalogues; the table alone elsewhere.
    static QString tableReference(const ado::Dialect& dialect, const QString& databaseName, const QString& owner,
                                  const QString& table);
    // Another table of the application's database (qsysDefaultsMain, AssociatedApps), named as
    // the target table is.
    QString applicationTable(const QString& table) const;

private:
    struct Columns;
    struct Selection;
    struct Relinks;
    Selection selection() const;
    Relinks relinks() const;
    // The values of a row's configured fields; raises when one the composite uses is Null.
    std::vector<TokenValue> tokenValues(const Selection& selected, ado::Recordset& row, const QString& composite) const;
    // Writes the row's new composite with its links in one transaction.
    void writeRow(ado::Recordset& row, int32_t columnIndex, const Relinks& relinks, const QString& newValue);
    // The configured fields of every record type of the application, in the field list's order.
    QStringList fieldList() const;
    // The table's columns by the schema's spelling; raises when the table has none.
    Columns readColumns() const;
    QStringList primaryKey() const;

    std::shared_ptr<ado::Connection> m_client;
    Target m_target;
};

} // namespace defaults
