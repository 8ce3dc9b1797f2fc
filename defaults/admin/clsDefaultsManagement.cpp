/*
 * Gives a client the entry to the administration window and keeps, for each thread, the object
 * created last. A client creates the object, hands over a connection and calls ShowManagement,
 * directly or by name through the member table. That call makes sure the data environment's
 * connection and the last object's connection are open before the modal window appears. The window
 * is dropped afterwards, but the environment's connection stays for the next call.
 */
#include "defaults/admin/clsDefaultsManagement.h"

#include "defaults/admin/envMain.h"
#include "defaults/admin/frmManagement.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"
#include "platform/com/MemberTable.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace defaults {

namespace {

// One slot per thread, returned by reference so that create can replace its content and the reset
// can empty it. It shares ownership, so the last object outlives the client's own reference.
std::shared_ptr<clsDefaultsManagement>& current()
{
    thread_local std::shared_ptr<clsDefaultsManagement> object;
    return object;
}

QString text(const vb::Variant& value)
{
    return vb::CStr(value);
}

bool isOpen(const ado::Connection& connection)
{
    return connection.State() == ado::adStateOpen;
}

} // namespace

std::shared_ptr<clsDefaultsManagement> g_objManagement()
{
    return current();
}

void resetManagementThread()
{
    // The window goes first, while the environment and the administration object it may use still
    // exist.
    frmManagement::resetDefault();
    envMain::resetThread();
    current().reset();
}

std::shared_ptr<clsDefaultsManagement> clsDefaultsManagement::create()
{
    auto object = std::make_shared<clsDefaultsManagement>();
    current() = object;
    return object;
}

clsDefaultsManagement::clsDefaultsManagement() = default;
clsDefaultsManagement::~clsDefaultsManagement() = default;

const com::MemberTable& clsDefaultsManagement::members() const
{
    using Self = clsDefaultsManagement;
    // Built once and shared by every object of the class, which is why each entry receives the
    // object as an argument instead of capturing it.
    static const com::MemberTable table =
        com::Members<Self>()
            .get(QStringLiteral("DBConnection"), [](Self& s, com::Args) { return s.DBConnection(); })
            .set(QStringLiteral("DBConnection"),
                 [](Self& s, com::Args a) {
                     // The cast gives null both for Nothing and for an object of another class, so
                     // Nothing is tested first: it raises 91, and anything else that is not a
                     // connection raises 13.
                     auto connection =
                         a[0].isObject() ? std::dynamic_pointer_cast<ado::Connection>(a[0].objectValue()) : nullptr;
                     if (a[0].isNothing())
                         throw vb::Error(91, vb::standardDescription(91), QStringLiteral("qdlDefaults362"));
                     if (!connection)
                         throw vb::Error(13, vb::standardDescription(13), QStringLiteral("qdlDefaults362"));
                     s.setDBConnection(std::move(connection));
                 })
            .method(QStringLiteral("ShowManagement"), [](Self& s, com::Args) { s.ShowManagement(); })
            .get(QStringLiteral("DBType"), [](Self& s, com::Args) { return s.DBType(); })
            .let(QStringLiteral("DBType"), [](Self& s, com::Args a) { s.setDBType(vb::CLng(a[0])); })
            .get(QStringLiteral("DatabaseName"), [](Self& s, com::Args) { return s.DatabaseName(); })
            .let(QStringLiteral("DatabaseName"), [](Self& s, com::Args a) { s.setDatabaseName(text(a[0])); })
            .get(QStringLiteral("DBOwner"), [](Self& s, com::Args) { return s.DBOwner(); })
            .let(QStringLiteral("DBOwner"), [](Self& s, com::Args a) { s.setDBOwner(text(a[0])); });
    return table;
}

std::shared_ptr<ado::Connection> clsDefaultsManagement::DBConnection()
{
    if (!m_connection)
        m_connection = ado::Connection::create();
    return m_connection;
}

void clsDefaultsManagement::setDBConnection(std::shared_ptr<ado::Connection> connection)
{
    // The connection must not be null. It is held before it is opened, so if Open throws, this
    // object keeps the new connection, closed.
    m_connection = std::move(connection);
    if (isOpen(*m_connection))
        m_connection->Close();
    // Zero means that commands wait without limit.
    m_connection->setCommandTimeout(0);
    m_connection->Open();
}

void clsDefaultsManagement::ShowManagement()
{
    const std::shared_ptr<ado::Connection> client = DBConnection();
    envMain& environment = envMain::instance();
    // An environment connection that is already open is kept, even if the client has since handed
    // over a different one.
    if (!isOpen(*environment.cnMain())) {
        // A sibling of an open client connection keeps its password; a closed one still holds
        // its whole string.
        if (isOpen(*client)) {
            environment.setCnMain(client->openSibling());
        } else {
            auto cnMain = ado::Connection::create();
            cnMain->setConnectionString(client->ConnectionString());
            cnMain->Open();
            // Handed over only after Open has succeeded, so a failure leaves the environment's
            // connection as it was.
            environment.setCnMain(std::move(cnMain));
        }
    }
    // The last object need not be this one, yet it is the one the window asks for its connection.
    // If it holds none, DBConnection makes a closed one, which is then given the client's string
    // and opened.
    const std::shared_ptr<clsDefaultsManagement> last = g_objManagement();
    if (last) {
        const std::shared_ptr<ado::Connection> lastConnection = last->DBConnection();
        if (!isOpen(*lastConnection)) {
            // When both are the same connection, its string is already in place and only the
            // opening remains.
            if (lastConnection != client)
                lastConnection->setConnectionString(client->ConnectionString());
            lastConnection->Open();
        }
    }
    // The window starts afresh at its next showing, as an unloaded form's controls do, also
    // when it could not be shown.
    struct Fresh {
        // A destructor does this so that the window is also dropped when ShowModal throws.
        ~Fresh() { frmManagement::resetDefault(); }
    } fresh;
    frmManagement::Default().ShowModal();
}

} // namespace defaults
