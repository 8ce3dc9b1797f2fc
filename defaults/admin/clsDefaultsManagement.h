#pragma once
#include "platform/com/Object.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace ado {
class Connection;
}

namespace defaults {

// The public class through which a client opens the defaults administration: it hands over
// its connection and a few settings and calls ShowManagement, which shows the administration
// window modally. The window and its dialogs reach the client's connection and DBOwner only
// through g_objManagement(), the object created last on the thread.
//
// ProgID "qdlDefaults362.clsDefaultsManagement"; every member below is also callable
// late-bound by name, in this order.
class clsDefaultsManagement final : public com::Object {
public:
    static constexpr const char* ProgId = "qdlDefaults362.clsDefaultsManagement";
    static constexpr const char* ClassId = "{50DF23F9-9A58-48DB-BDE6-9C2C129614C8}";

    // A new object, which becomes g_objManagement of this thread.
    static std::shared_ptr<clsDefaultsManagement> create();
    clsDefaultsManagement();
    ~clsDefaultsManagement() override;

    QString typeName() const override { return QStringLiteral("clsDefaultsManagement"); }
    const com::MemberTable& members() const override;

    // The held connection; when none is held, a new unopened one is made and held.
    std::shared_ptr<ado::Connection> DBConnection();
    // Holds the connection and opens it afresh with no command time-out: an open connection is
    // closed first; one that is closed is opened from the string it holds. Open() without an
    // argument keeps the password it was opened with.
    void setDBConnection(std::shared_ptr<ado::Connection> connection);
    // Opens the administration's own connection (once) and the client's, then shows the
    // administration window modally; returns when it has closed. A connection that cannot be
    // opened raises its data-access error and no window is shown.
    void ShowManagement();
    // Stored only.
    int32_t DBType() const { return m_dbType; }
    void setDBType(int32_t value) { m_dbType = value; }
    QString DatabaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& value) { m_databaseName = value; }
    // The owner of the configuration tables, for the composite updater ("dbo" when empty).
    QString DBOwner() const { return m_dbOwner; }
    void setDBOwner(const QString& value) { m_dbOwner = value; }

private:
    std::shared_ptr<ado::Connection> m_connection;
    int32_t m_dbType = 0;
    QString m_databaseName;
    QString m_dbOwner;
};

// The administration object created last on this thread; never cleared by the component.
std::shared_ptr<clsDefaultsManagement> g_objManagement();
// Drops this thread's administration object, data environment and window. For tests.
void resetManagementThread();

} // namespace defaults
