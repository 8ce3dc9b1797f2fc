#pragma once
#include <QString>
#include <QStringList>

namespace ado {
class Dialect;
}

namespace listener {

// The statements of document registration, in the dialect of the server the destination is on.
// Tables are the destination's own (Applications, Planning_Applications) and the link table;
// records are found by their reference in AltRef. Every value is a ? mark; the comment of each
// statement names its values in order.
class RegistrationQueries {
public:
    explicit RegistrationQueries(const ado::Dialect& dialect) : m_dialect(dialect) { }

    // The first rows of a destination table, whose fields give the column list.
    QString columnList(const QString& table) const;
    // The data dictionary's descriptions of a table's columns: product code, table name.
    QString columnDescriptions() const;
    // The defaults catalogue of an application, by description and record type: application code.
    QString recordTypes() const;

    // The registered values of one record: the columns' values in order, then the reference.
    QString updateByKey(const QString& table, const QStringList& columns) const;
    // One row when the record is there: reference.
    QString check(const QString& table) const;
    // The link of a registered record: kind of link, reference, availability, reference,
    // application code.
    QString link() const;
    // One row when the registered record's link is there: reference.
    QString linked() const;
    // The record itself: reference.
    QString deleteRecord(const QString& table) const;

private:
    QString table(const QString& name) const;

    const ado::Dialect& m_dialect;
};

} // namespace listener
