/*
 * Reads a catalogue of record type defaults through ADO and hands its values to column mappings.
 * CollectDefaults queries the database and makes the result current, while collectOnce first tries
 * the catalogues kept in memory. LoadDefaults never queries: it works from the current catalogue
 * through defaultsOf, so one of the other two has to run first or every column ends up with an
 * empty default. The catalogue's generation number ties the two halves together, since a change in
 * it drops the lists worked out earlier.
 */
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

// A Null field becomes an empty string, so a row with gaps still gives an entry.
QString text(const vb::Variant& value)
{
    return value.isNull() ? QString() : vb::CStr(value);
}

// Ignores case, so "INVOICE" from a template finds "Invoice" in the catalogue.
bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// Both parts are needed: the same application code on two connections has two catalogues.
RecordTypes::Key RecordTypes::currentKey() const
{
    const Destination destination = m_window.settings().destination;
    return {destination.connectionString, destination.applicationCode};
}

const std::vector<RecordTypes::Entry>& RecordTypes::catalogue() const
{
    // Static, because the caller gets a reference that must outlive this call.
    static const std::vector<Entry> none;
    return m_current ? m_current->entries : none;
}

bool RecordTypes::collectOnce()
{
    const Key key = currentKey();
    // An empty catalogue that was read whole counts as kept too: the answer is false, without a
    // new query.
    if (const auto kept = m_kept.find(key); kept != m_kept.end()) {
        m_current = kept->second;
        return !m_current->entries.empty();
    }
    return CollectDefaults();
}

bool RecordTypes::CollectDefaults()
{
    vb::StepRunner proc(QStringLiteral("frmMain.CollectDefaults"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    const Key key = currentKey();
    // Dropped before connecting, so a failed read leaves nothing kept and collectOnce tries the
    // database again.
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
    auto read = std::make_shared<Catalogue>();
    read->generation = ++m_lastGeneration;
    // Current before its rows are read: if reading stops part way, the rows so far are in use,
    // though not kept.
    m_current = read;
    proc.step([&] {
        while (!recordset->Eof()) {
            result = true;
            // The order of the query's columns matters here: description, record type, field,
            // value.
            read->entries.push_back(Entry{text(recordset->Fields(0).Value()), text(recordset->Fields(1).Value()),
                                          text(recordset->Fields(2).Value()), text(recordset->Fields(3).Value())});
            recordset->MoveNext();
        }
        complete = true;
    });
    proc.step([&] { recordset->Close(); });
    // Only a whole catalogue is kept.
    if (complete)
        m_kept[key] = read;
    return result;
}

std::shared_ptr<const RecordTypes::TypeDefaults> RecordTypes::defaultsOf(const QString& recordType,
                                                                         const ColumnMappings& columns)
{
    // A few names are kept: those a document's registration looks for again and again.
    constexpr size_t KeptTypes = 4;
    // Going back to a kept catalogue also changes the number, so moving from 1 to 2 and back to 1
    // clears the lists twice.
    if (m_typesGeneration != generation()) {
        m_types.clear();
        m_typesGeneration = generation();
    }
    for (auto kept = m_types.begin(); kept != m_types.end(); ++kept) {
        // The name is compared exactly here, so two spellings of one type take two places.
        if ((*kept)->recordType == recordType && (*kept)->columns.match(columns))
            return *kept;
    }
    auto defaults = std::make_shared<TypeDefaults>();
    defaults->recordType = recordType;
    defaults->columns = ColumnNames(columns);
    defaults->values.resize(columns.size());
    // Each column takes the last of the type's defaults that names it.
    for (const Entry& entry : catalogue()) {
        if (!same(entry.recordType, recordType))
            continue;
        // With Status = Open and later STATUS = Closed for the type, the Status column gets
        // Closed.
        for (size_t index = 0; index < columns.size(); ++index) {
            if (same(columns[index].column, entry.field))
                defaults->values[index] = entry.value;
        }
        if (same(entry.field, QStringLiteral("AppCode")))
            defaults->applicationCodes.push_back(entry.value);
    }
    // The oldest made goes, however recently it was used: with A, B, C and D held, E pushes out A.
    if (m_types.size() == KeptTypes)
        m_types.erase(m_types.begin());
    m_types.push_back(defaults);
    return defaults;
}

bool RecordTypes::LoadDefaults(ColumnMappings& columns, const QString& defaultType)
{
    bool result = true;
    vb::StepRunner proc(QStringLiteral("frmMain.LoadDefaults"), [this, &result](const QString& label) {
        result = false;
        return m_window.ErrorHandler(label);
    });
    // Held while the steps run, whatever they start.
    const std::shared_ptr<const TypeDefaults> defaults = defaultsOf(defaultType, columns);
    // Columns without a default are overwritten as well, which clears what an earlier type gave
    // them.
    for (size_t index = 0; index < columns.size(); ++index)
        columns[index].defaultValue = defaults->values[index];
    // Only while there are columns, as the list has always been walked for it.
    if (!columns.empty()) {
        for (const QString& code : defaults->applicationCodes)
            proc.step([&] { m_window.setCurrentApplicationCode(code); });
    }
    return result;
}

} // namespace listener
