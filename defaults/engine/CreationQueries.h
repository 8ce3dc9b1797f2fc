#pragma once
#include <QString>
#include <QStringList>

namespace ado {
class Dialect;
}

namespace defaults {

// The statements of a record creation, in the dialect of the server the creation runs on and
// with the engine's tables named with DBOwner when there is one. Every value is a ? mark; the
// comment of each statement names its values in order.
class CreationQueries {
public:
    CreationQueries(const ado::Dialect& dialect, const QString& owner);

    // Every configuration row of a record type: AppCode, AppDefaultType.
    QString configuration() const;
    // The record types configured for an application: AppCode.
    QString recordTypes() const;
    // Whether the user may insert into a table, in one round trip: the number of insert grants
    // on the table (table name, action 195), and a sum that is 1 or more when the user owns the
    // database or administers the server.
    QString insertPermission() const;
    // The next number of a sequence, drawn and stored in one statement: sequence name.
    QString drawSequenceNumber() const;
    // The name of the key column of an application's records: application code.
    QString keyColumn() const;
    // The record itself, into `table` (named with the owner), its columns' values in order.
    QString insertRecord(const QString& table, const QStringList& columns) const;

    // --- A change of record type ---
    // Every column of an application's row: application code.
    QString applicationRow() const;
    // The stored record: its AppCode, its AltRef (in `table`, named with the owner).
    QString sourceRecord(const QString& table) const;
    // The defaults of one kind that differ between two record types, matched by field name:
    // source type, destination type, source code, destination code, kind. The configuration
    // table is named without the owner here.
    QString differingDefaults() const;
    // The composites of a record type: record type, application code, kind (4).
    QString destinationComposites() const;
    // Links re-pointed on side 1 or 2: new code, new reference, old code, old reference.
    QString relink(int side) const;

private:
    QString table(const QString& name) const;

    const ado::Dialect& m_dialect;
    QString m_owner;
};

} // namespace defaults
