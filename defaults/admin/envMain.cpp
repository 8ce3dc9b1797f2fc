/*
 * Hands each thread one environment that holds a main connection and caches three recordsets
 * opened on it. The recordset getters go through opened(), while the lookups by description run on
 * a sibling connection and leave the cached recordsets alone. The constructor only sets a
 * connection string, so setCnMain has to supply an open connection before a query can run.
 */
#include "defaults/admin/envMain.h"

#include "defaults/admin/FieldText.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

namespace defaults {

namespace {

// Returned by reference so that instance() can fill, and resetThread() empty, the same
// thread-local pointer.
std::unique_ptr<envMain>& slot()
{
    thread_local std::unique_ptr<envMain> environment;
    return environment;
}

} // namespace

envMain& envMain::instance()
{
    if (!slot())
        slot().reset(new envMain());
    return *slot();
}

void envMain::resetThread()
{
    // References obtained from instance() dangle after this; the next call builds a new
    // environment, whose connection again has to be set.
    slot().reset();
}

QString envMain::AvailableRecordSetsCommand()
{
    return QStringLiteral("SELECT DescOfApplication, ApplicationCode, KeyTableName FROM zstblAddToSQL WHERE "
                          "(NOT (ApplicationCode = 'AAAA')) AND (KeyTableName IS NOT NULL)\r\n"
                          "ORDER BY DescOfApplication");
}

envMain::envMain() : m_cnMain(ado::Connection::create())
{
    m_cnMain->setConnectionString(QString::fromLatin1(InitialConnectionString));
}

void envMain::setCnMain(std::shared_ptr<ado::Connection> connection)
{
    m_cnMain = std::move(connection);
    // The cached recordsets belong to the previous connection. Callers that still hold one keep it
    // alive, but the next getter opens a new one on the new connection.
    m_sequences.reset();
    m_defaultsMain.reset();
    m_availableRecordSets.reset();
}

std::shared_ptr<ado::Connection> envMain::ownConnection() const
{
    return m_cnMain->openSibling();
}

ManagementQueries envMain::queries() const
{
    return ManagementQueries(m_cnMain->dialect());
}

std::optional<QString> envMain::applicationCode(const QString& description) const
{
    auto rs = ado::Recordset::create();
    rs->Open(queries().applicationCode(), ownConnection(), ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText,
             {description});
    // Eof straight after Open means that no row matched; if several did, the first one delivered
    // is used.
    if (rs->Eof())
        return std::nullopt;
    return fieldText(rs->Fields(QStringLiteral("ApplicationCode")).Value());
}

std::optional<RegisteredApplication> envMain::registeredApplication(const QString& description) const
{
    auto rs = ado::Recordset::create();
    rs->Open(queries().registerRow(), ownConnection(), ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText,
             {description});
    if (rs->Eof())
        return std::nullopt;
    RegisteredApplication row;
    row.applicationCode = fieldText(rs->Fields(QStringLiteral("ApplicationCode")).Value());
    row.keyTableName = fieldText(rs->Fields(QStringLiteral("KeyTableName")).Value());
    row.databaseName = fieldText(rs->Fields(QStringLiteral("DatabaseName")).Value());
    const vb::Variant serverType = rs->Fields(QStringLiteral("ServerType")).Value();
    // A null or empty server type becomes 0, the struct's own default, without reaching CLng.
    row.serverType = serverType.isNull() || serverType.isEmpty() ? 0 : vb::CLng(serverType);
    return row;
}

std::shared_ptr<ado::Recordset> envMain::opened(std::shared_ptr<ado::Recordset>& slot, const QString& source,
                                                int32_t lockType, int32_t options)
{
    if (!slot || slot->State() == ado::adStateClosed) {
        // Opened in a local first: if Open throws, the slot keeps what it had. A closed recordset
        // is replaced by a new object, so whatever is bound to the old one does not follow;
        // reopenSequences keeps the object for that reason.
        auto recordset = ado::Recordset::create();
        recordset->Open(source, m_cnMain, ado::adOpenStatic, lockType, options);
        slot = std::move(recordset);
    }
    return slot;
}

std::shared_ptr<ado::Recordset> envMain::rsqsysSequences()
{
    return opened(m_sequences, QString::fromLatin1(SequencesCommand), ado::adLockOptimistic, ado::adCmdTable);
}

std::shared_ptr<ado::Recordset> envMain::rsqsysDefaultsMain()
{
    return opened(m_defaultsMain, QString::fromLatin1(DefaultsMainCommand), ado::adLockOptimistic, ado::adCmdTable);
}

std::shared_ptr<ado::Recordset> envMain::rsAvailableRecordSets()
{
    return opened(m_availableRecordSets, AvailableRecordSetsCommand(), ado::adLockReadOnly, ado::adCmdText);
}

std::shared_ptr<ado::Recordset> envMain::reopenSequences()
{
    // The same recordset object, reopened: the grid and the picker bound to it read it again.
    if (!m_sequences)
        return rsqsysSequences();
    // ADO refuses to open a recordset that is already open.
    if (m_sequences->State() != ado::adStateClosed)
        m_sequences->Close();
    m_sequences->Open(QString::fromLatin1(SequencesCommand), m_cnMain, ado::adOpenStatic, ado::adLockOptimistic,
                      ado::adCmdTable);
    return m_sequences;
}

} // namespace defaults
