#pragma once
#include "defaults/admin/ManagementQueries.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace ado {
class Connection;
class Recordset;
} // namespace ado

namespace defaults {

// An application's row of the register: where its records are kept.
struct RegisteredApplication {
    QString applicationCode;
    QString keyTableName;
    QString databaseName;
    int32_t serverType = 0;
};

// The administration's data environment: its own connection cnMain and three commands, each
// yielding a recordset named after it. cnMain is opened by the first ShowManagement and stays
// open for the life of the thread's component state; every connection "of its own" of the
// administration is a sibling of it, so no password is read back from text.
class envMain {
public:
    // The data environment of this thread, made on first use.
    static envMain& instance();
    // Drops this thread's data environment (connection and recordsets). For tests.
    static void resetThread();

    static constexpr const char* InitialConnectionString = "Provider=MSDASQL.1;Persist Security Info=False;";
    static constexpr const char* SequencesCommand = R"("dbo"."qsysSequences")";
    static constexpr const char* DefaultsMainCommand = R"("dbo"."qsysDefaultsMain")";
    static QString AvailableRecordSetsCommand();

    std::shared_ptr<ado::Connection> cnMain() const { return m_cnMain; }
    // Puts an open connection in place of cnMain (ShowManagement's first opening).
    void setCnMain(std::shared_ptr<ado::Connection> connection);
    // A new connection to cnMain's database, for one query and closed with it.
    std::shared_ptr<ado::Connection> ownConnection() const;

    // The administration's statements, in the dialect of cnMain's server.
    ManagementQueries queries() const;
    // The code of the application shown under a description, read on a connection of its own;
    // nothing when no application has that description.
    std::optional<QString> applicationCode(const QString& description) const;
    // The register's row of the application shown under a description, read the same way.
    std::optional<RegisteredApplication> registeredApplication(const QString& description) const;

    // The commands' recordsets, opened on cnMain on first use (client-side, static; the two
    // tables updatable with optimistic locking, the application list read-only).
    std::shared_ptr<ado::Recordset> rsqsysSequences();
    std::shared_ptr<ado::Recordset> rsqsysDefaultsMain();
    std::shared_ptr<ado::Recordset> rsAvailableRecordSets();
    // Opens the sequences recordset again in place, so that what is bound to it can show the
    // stored values.
    std::shared_ptr<ado::Recordset> reopenSequences();

private:
    envMain();
    std::shared_ptr<ado::Recordset> opened(std::shared_ptr<ado::Recordset>& slot, const QString& source,
                                           int32_t lockType, int32_t options);

    std::shared_ptr<ado::Connection> m_cnMain;
    std::shared_ptr<ado::Recordset> m_sequences;
    std::shared_ptr<ado::Recordset> m_defaultsMain;
    std::shared_ptr<ado::Recordset> m_availableRecordSets;
};

} // namespace defaults
