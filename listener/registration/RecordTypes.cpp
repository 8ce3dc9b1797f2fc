#include "listener/registration/RecordTypes.h"

#include "listener/registration/RegistrationQueries.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/StepRunner.h"

namespace listener {

namespace {

QString text(const vb::Variant& value)
{
    return value.isNull() ? QString() : vb::CStr(value);
}

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

RecordTypes::Key RecordTypes::currentKey() const
{
    const Destination destination = m_window.settings().destination;
    return {destination.connectionString, destination.applicationCode};
}

bool RecordTypes::collectOnce()
{
    const Key key = currentKey();
    if (const auto kept = m_kept.find(key); kept != m_kept.end()) {
        m_arrDefaults = kept->second;
        return !m_arrDefaults.empty();
    }
    return CollectDefaults();
}

bool RecordTypes::CollectDefaults()
{
    vb::StepRunner proc(QStringLiteral("frmMain.CollectDefaults"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    const Key key = currentKey();
    m_kept.erase(key);
    const std::shared_ptr<ado::Connection> connection = ado::Connection::create();
    proc.step([&] { connection->Open(key.first); });
    if (connection->State() != ado::adStateOpen)
        return false;
    const std::shared_ptr<ado::Recordset> recordset = ado::Recordset::create();
    proc.step([&] {
        // The application code travels as a parameter, so no code can change the statement.
        recordset->Open(RegistrationQueries(connection->dialect()).recordTypes(), connection, ado::adOpenForwardOnly,
                        ado::adLockReadOnly, ado::adCmdText, {vb::Variant(key.second)});
    });
    if (recordset->State() != ado::adStateOpen)
        return false;
    bool result = false;
    bool complete = false;
    // Nothing read leaves nothing: no record types for this application.
    m_arrDefaults.clear();
    proc.step([&] {
        while (!recordset->Eof()) {
            result = true;
            m_arrDefaults.push_back(Entry{text(recordset->Fields(0).Value()), text(recordset->Fields(1).Value()),
                                          text(recordset->Fields(2).Value()), text(recordset->Fields(3).Value())});
            recordset->MoveNext();
        }
        complete = true;
    });
    proc.step([&] { recordset->Close(); });
    // Only a whole catalogue is kept.
    if (complete)
        m_kept[key] = m_arrDefaults;
    return result;
}

bool RecordTypes::LoadDefaults(ColumnMappings& columns, const QString& defaultType)
{
    bool result = true;
    vb::StepRunner proc(QStringLiteral("frmMain.LoadDefaults"), [this, &result](const QString& label) {
        result = false;
        return m_window.ErrorHandler(label);
    });
    for (ColumnMapping& column : columns)
        column.defaultValue.clear();
    for (const Entry& entry : m_arrDefaults) {
        if (!same(entry.recordType, defaultType))
            continue;
        for (ColumnMapping& column : columns) {
            if (same(column.column, entry.field))
                column.defaultValue = entry.value;
        }
        // Only while there are columns, as the list has always been walked for it.
        if (!columns.empty() && same(entry.field, QStringLiteral("AppCode")))
            proc.step([&] { m_window.setCurrentApplicationCode(entry.value); });
    }
    return result;
}

} // namespace listener
