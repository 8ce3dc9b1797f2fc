#pragma once
#include <QString>

#include <cstdint>
#include <vector>

#include "platform/vb/Variant.h"

namespace ado {
class Dialect;
}

namespace defaults {

// The statements of the defaults administration and its builder dialogs, in the dialect of the
// server cnMain reaches. The configuration (qsysDefaultsMain) and the register of applications
// (zstblAddToSQL) are named as cnMain sees them, by themselves and delimited; every value is a
// ? mark, and the comment of each statement names its values in order.
class ManagementQueries {
public:
    explicit ManagementQueries(const ado::Dialect& dialect) : m_dialect(dialect) { }

    // --- The register of applications ---
    // The code of the application shown under a description: description.
    QString applicationCode() const;
    // Every column of the register's row of an application: description.
    QString registerRow() const;

    // --- The configuration ---
    // The configured fields of an application, as the tree shows them, grouped by record type:
    // application code.
    QString configuredFields() const;
    // The fields configured for a record type, by name: application code, record type.
    QString recordTypeFields() const;
    // The configuration row of one field: application code, record type, field.
    QString fieldDefault() const;
    // Every row of a record type copied under another name: new record type, application code,
    // record type.
    QString copyRecordType() const;
    // Every row of a record type: application code, record type.
    QString deleteRecordType() const;
    // The row of one field: application code, record type, field.
    QString deleteFieldDefault() const;
    // The tables a record type's fields are kept in, from the configuration table named by
    // `configurationTable` (a reference made for the server it is on): application code,
    // record type.
    QString recordTypeTables(const QString& configurationTable) const;

    // --- The composite updater, on the application's own server ---
    // The configured fields of every record type of an application, from the configuration
    // table named by `configurationTable`: application code.
    QString applicationFields(const QString& configurationTable) const;
    // A link of `linksTable` on side 1 or 2 that follows a row's new reference: new reference,
    // old reference, application code. A side that carries an application code follows only
    // when the code is this application's, as another application may use the same reference;
    // a side without one names this row.
    QString followLink(const QString& linksTable, int side) const;

    // --- The key table ---
    // No row of `column` of the table `tableReference`, for the column's type.
    QString columnType(const QString& tableReference, const QString& column) const;
    // An application's key table as the server names it, from the register's database, server
    // type and table: on SQL Server (server type 1) the database's dbo table; on another server
    // the database name is the table's owner.
    QString keyTable(const QString& databaseName, int32_t serverType, const QString& keyTableName) const;
    // The restrictions of a columns schema read of that table: catalogue, owner, table, column.
    static std::vector<vb::Variant> keyTableColumns(const QString& databaseName, int32_t serverType,
                                                    const QString& keyTableName, const vb::Variant& column);

private:
    QString table(const char* name) const;

    const ado::Dialect& m_dialect;
};

} // namespace defaults
