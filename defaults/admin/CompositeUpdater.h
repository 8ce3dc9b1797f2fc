#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace ado {
class Connection;
class Dialect;
} // namespace ado

namespace defaults {

// Recomputes a composite column for the existing rows of an application's table: the rows a
// filter selects get the composite expanded over their own field values, as record creation
// expands it, and the links in AssociatedApps of the same application that named a row by its
// old value are pointed at the new one. Holds no window; the updater dialog drives it.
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
    // Raises error 5 unless the filter is a condition alone, fit to follow WHERE: a ";", a
    // statement's keyword, or a SELECT outside brackets (outside quotes and comments, read with
    // the server's comment rules) would make it a second statement.
    static void CheckFilter(const QString& filter, const ado::Dialect& dialect);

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
    // Another table of the application's database (qsysDefaultsMain, AssociatedApps), named as
    // the target table is.
    QString applicationTable(const QString& table) const;

private:
    struct Columns;
    // The configured fields of every record type of the application, in the field list's order.
    QStringList fieldList() const;
    // The table's columns by the schema's spelling; raises when the table has none.
    Columns readColumns() const;
    QStringList primaryKey() const;

    std::shared_ptr<ado::Connection> m_client;
    Target m_target;
};

} // namespace defaults
