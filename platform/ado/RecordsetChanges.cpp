/*
 * Turns edits held in memory into INSERT, UPDATE and DELETE statements and keeps the stored rows
 * in step with the table. AddNew only sets the edit mode; Update later chooses writeNewRow or
 * writeChanges and ends the edit. Changing or deleting a row goes through baseTable and readRow,
 * which describes the row by the values read earlier, so zero affected rows means that it no
 * longer matches and raises RowChanged.
 */
#include "platform/ado/Recordset.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/ColumnValues.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Session.h"

#include <algorithm>

// A recordset's changes written back to the table its rows came from: the row added, the
// changed values of the current row, the row deleted, each found again by the table's key and
// read back once written.

namespace ado {

namespace {

// Long values and binary data cannot be compared by SQL Server's "="; they take no part in
// finding a row again.
bool comparable(const FieldInfo& f)
{
    return !f.type.isLong() && !f.type.isBinary();
}

} // namespace

void Recordset::AddNew()
{
    checkOpen();
    checkUpdatable();
    // Writes an edit that is still open, an earlier AddNew included, before its values are
    // cleared. The position stays on the old row until writeNewRow has stored the new one.
    settleEdit();
    m_pending.clear();
    m_editMode = adEditAdd;
}

void Recordset::CancelUpdate()
{
    checkOpen();
    m_pending.clear();
    m_editMode = adEditNone;
}

void Recordset::Update()
{
    checkOpen();
    if (m_editMode == adEditNone)
        return;
    checkUpdatable();
    if (!m_connection || m_connection->State() != adStateOpen)
        raise(Raiser::Recordset, err::ConnectionUnusable);
    if (m_editMode == adEditAdd)
        writeNewRow();
    else
        writeChanges();
    // Reached only when the write raised nothing. After an error the pending values and the mode
    // remain, so the client can correct them or call CancelUpdate.
    m_pending.clear();
    m_editMode = adEditNone;
}

void Recordset::Delete()
{
    checkCurrent();
    checkUpdatable();
    // A row still being added is not in the table yet, so deleting it only drops its pending
    // values.
    if (m_editMode == adEditAdd) {
        CancelUpdate();
        return;
    }
    if (!m_connection || m_connection->State() != adStateOpen)
        raise(Raiser::Recordset, err::ConnectionUnusable);
    const QString table = baseTable();
    std::vector<QVariant> values;
    const Dialect& dialect = m_connection->dialect();
    const QString sql = dialect.deleteRow(dialect.tableReference(table), readRow(table, values));
    const ResultSet result = m_connection->session().run(sql, values, false);
    requireRowCount(result, Raiser::Recordset);
    if (result.rowsAffected == 0)
        raise(Raiser::Recordset, err::RowChanged);
    if (m_deleted.empty())
        m_deleted.assign(m_rows.size(), false);
    // The row is marked, not removed, so the indexes of the other rows stay the same. The position
    // stays on it until a move, and until then checkCurrent raises NoCurrentRecord.
    m_deleted[m_position] = true;
    m_pending.clear();
    m_editMode = adEditNone;
}

QString Recordset::baseTable() const
{
    QString table;
    for (const FieldInfo& f : m_info) {
        if (f.baseTable.isEmpty())
            continue;
        // Fields without a table were passed over above. The first table found is compared with
        // the rest regardless of case, and "\x01" marks that two different ones were met: no table
        // name equals it, so it survives the remaining fields and is refused below.
        if (table.isEmpty())
            table = f.baseTable;
        else if (table.compare(f.baseTable, Qt::CaseInsensitive) != 0)
            table = QStringLiteral("\x01");
    }
    if (table.isEmpty() || table == QStringLiteral("\x01"))
        raise(Raiser::Recordset, err::Unspecified,
              QStringLiteral("Insufficient base table information for updating or refreshing."));
    return table;
}

QStringList Recordset::keyColumns(const QString& table)
{
    // Looked up once and kept until load clears it. A table without a key is remembered too, as an
    // empty list.
    if (!m_keyColumns) {
        // The key of the very table the row came from, in its own database and schema.
        const QStringList parts = Dialect::splitQualifiedName(table);
        const bool owners = m_connection->dialect().hasOwners();
        // Parts are counted from the end: shop.dbo.Orders gives catalog shop and owner dbo, while
        // dbo.Orders leaves the catalog empty.
        const QString owner = owners && parts.size() >= 2 ? parts[parts.size() - 2] : QString();
        const QString catalog = owners && parts.size() >= 3 ? parts[parts.size() - 3] : QString();
        QStringList key;
        for (const SchemaColumn& column : m_connection->session().tableColumns(catalog, owner, parts.back()))
            if (column.primaryKey)
                key << column.name;
        m_keyColumns = key;
    }
    return *m_keyColumns;
}

std::vector<Dialect::ReadValue> Recordset::readRow(const QString& table, std::vector<QVariant>& values)
{
    const QStringList key = keyColumns(table);
    // Each key column must be among the fields. With a key of OrderId and Line but only OrderId
    // selected, the condition could match several rows.
    for (const QString& k : key) {
        const bool present = std::any_of(m_info.begin(), m_info.end(), [&](const FieldInfo& f) {
            return f.baseColumn.compare(k, Qt::CaseInsensitive) == 0;
        });
        if (!present)
            raise(Raiser::Recordset, err::Unspecified,
                  QStringLiteral("Insufficient key column information for updating or refreshing."));
    }
    // An empty key passes the loop above without a check, so it needs its own.
    if (key.isEmpty())
        raise(Raiser::Recordset, err::Unspecified,
              QStringLiteral("Insufficient key column information for updating or refreshing."));
    std::vector<Dialect::ReadValue> read;
    const Session& session = m_connection->session();
    const auto& row = m_rows[m_position];
    for (size_t i = 0; i < m_info.size(); ++i) {
        const FieldInfo& f = m_info[i];
        if (f.baseTable.isEmpty() || !comparable(f))
            continue;
        // A null column gets an entry here but no value, which keeps `values` in line with the ?
        // marks. Columns read as 5, null and "x" give three entries and two values.
        read.push_back(Dialect::ReadValue{f.baseColumn, row[i].isNull(), f.type.isDate(), f.declaredType});
        if (!row[i].isNull())
            values.push_back(session.forColumn(row[i], f.type));
    }
    return read;
}

void Recordset::writeChanges()
{
    const QString table = baseTable();
    const Dialect& dialect = m_connection->dialect();
    Session& session = m_connection->session();
    QStringList columns;
    std::vector<QVariant> values;
    std::vector<std::pair<size_t, QVariant>> written;
    for (size_t i = 0; i < m_info.size(); ++i) {
        if (!pendingValue(i))
            continue;
        if (m_info[i].baseTable.isEmpty())
            raise(Raiser::Recordset, err::Unspecified,
                  QStringLiteral("Insufficient base table information for updating or refreshing."));
        columns << m_info[i].baseColumn;
        // Two forms are made of the new value: this one is kept for m_rows, and the result of
        // forColumn goes to the statement.
        const QVariant value = session.bindValue(ColumnValues::forColumn(*pendingValue(i), m_info[i].type));
        values.push_back(session.forColumn(value, m_info[i].type));
        written.emplace_back(i, value);
    }
    // Without changed columns there is nothing to set, so no statement is run.
    if (columns.isEmpty())
        return;
    // readRow appends its values after the new ones, so the marks for the assignments come before
    // those for the condition. Two changed columns and five non-null columns to compare make seven
    // values, in that order.
    const std::vector<Dialect::ReadValue> read = readRow(table, values);
    const QString sql = dialect.updateRow(dialect.tableReference(table), columns, read);
    const ResultSet result = m_connection->session().run(sql, values, false);
    requireRowCount(result, Raiser::Recordset);
    if (result.rowsAffected == 0)
        raise(Raiser::Recordset, err::RowChanged);
    // Stored only once the database has accepted the change, and before resync, which searches by
    // the key in this row: a changed key must be looked up by its new value.
    for (auto& [index, value] : written)
        m_rows[m_position][index] = value;
    resync(table);
}

void Recordset::resync(const QString& table)
{
    const Dialect& dialect = m_connection->dialect();
    auto& row = m_rows[m_position];
    const QStringList key = keyColumns(table);
    std::vector<QVariant> values;
    for (const QString& k : key) {
        const auto it = std::find_if(m_info.begin(), m_info.end(), [&](const FieldInfo& f) {
            return f.baseColumn.compare(k, Qt::CaseInsensitive) == 0;
        });
        // Without a complete key the row cannot be fetched again, so it keeps the values just
        // written.
        if (it == m_info.end() || row[it - m_info.begin()].isNull())
            return;
        values.push_back(m_connection->session().forColumn(row[it - m_info.begin()], it->type));
    }
    QStringList columns;
    std::vector<size_t> indexes;
    for (size_t i = 0; i < m_info.size(); ++i) {
        if (m_info[i].baseTable.isEmpty())
            continue;
        columns << m_info[i].baseColumn;
        indexes.push_back(i);
    }
    if (key.isEmpty() || columns.isEmpty())
        return;
    const ResultSet fresh =
        m_connection->session().run(dialect.selectByKey(dialect.tableReference(table), columns, key), values, false);
    // Unless exactly one row comes back, the stored row is left alone.
    if (fresh.rows.size() != 1)
        return;
    // Result column j belongs to the field at indexes[j]. If only fields 0 and 2 come from the
    // table, result column 1 goes to field 2.
    for (size_t j = 0; j < indexes.size(); ++j)
        row[indexes[j]] = fresh.rows.front()[j];
}

void Recordset::writeNewRow()
{
    const QString table = baseTable();
    const Dialect& dialect = m_connection->dialect();
    Session& session = m_connection->session();
    QStringList columns;
    std::vector<QVariant> values;
    std::vector<QVariant> row(m_info.size());
    for (size_t i = 0; i < m_info.size(); ++i) {
        // Fields that were given no value are left out of the INSERT, so the database can apply
        // its defaults, which resync then reads.
        if (!pendingValue(i) || m_info[i].baseTable.isEmpty())
            continue;
        columns << m_info[i].baseColumn;
        row[i] = session.bindValue(ColumnValues::forColumn(*pendingValue(i), m_info[i].type));
        values.push_back(session.forColumn(row[i], m_info[i].type));
    }
    const QString sql = dialect.insert(dialect.tableReference(table), columns);
    // A key that the database fills (an identity) is read back into the new row.
    const QStringList key = keyColumns(table);
    // Stays -1 if the key has several columns, is not among the fields or was given a value; the
    // session is then not asked for a generated key.
    int generatedKey = -1;
    if (key.size() == 1)
        for (size_t i = 0; i < m_info.size(); ++i)
            if (m_info[i].baseColumn.compare(key.front(), Qt::CaseInsensitive) == 0 && !pendingValue(i))
                generatedKey = static_cast<int>(i);
    const ResultSet result = m_connection->session().run(sql, values, generatedKey >= 0);
    // Must be filled in before resync, which gives up on a null key.
    if (generatedKey >= 0)
        row[generatedKey] = result.lastInsertId;
    // Added only after the INSERT has succeeded, and at the end, whatever order the rows were read
    // in.
    m_rows.push_back(std::move(row));
    // Once m_deleted is in use it needs one entry per row, because isDeleted indexes it by row
    // number.
    if (!m_deleted.empty())
        m_deleted.push_back(false);
    // The new row becomes the current one, which resync relies on, as it refreshes the row at
    // m_position.
    m_position = static_cast<int32_t>(m_rows.size()) - 1;
    resync(table);
}

} // namespace ado
