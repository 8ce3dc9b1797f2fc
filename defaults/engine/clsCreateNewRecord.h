#pragma once
#include "defaults/engine/DBTypes.h"
#include "defaults/engine/WorkingRecord.h"

#include "platform/com/Object.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ado {
class Connection;
class Recordset;
} // namespace ado

namespace defaults {

class fdlgCreatingRecord;
struct KeptRows;

// Creates one record in an application's table with every configured field filled from its
// default (qsysDefaultsMain). The client sets AppCode, DBOwner, DBType and an open DBConnection,
// optionally names the record type, and calls CreateRecord, which answers the new record's key,
// "" (created, but its key column got no value), "Err", "NoPerms" or "False" (cancelled), or
// raises the failure of the creation (number + 0x80040000, source "qdlDefaults.CreateRecord.…").
//
// ProgID "qdlDefaults362.clsCreateNewRecord"; every member below the COM line is also callable
// late-bound by name. A new object becomes the engine's current object on its thread, through
// which the engine's dialogs report their answers.
class clsCreateNewRecord final : public com::Object {
public:
    static constexpr const char* ProgId = "qdlDefaults362.clsCreateNewRecord";
    static constexpr const char* ClassId = "{9BF1B0A5-FEC5-4616-8ED7-E31D642D7471}";

    // A new object, made the current object of this thread.
    static std::shared_ptr<clsCreateNewRecord> create();
    clsCreateNewRecord();
    ~clsCreateNewRecord() override;

    QString typeName() const override { return QStringLiteral("clsCreateNewRecord"); }
    const com::MemberTable& members() const override;

    // The title of the engine's message boxes.
    static QString ComponentTitle() { return QStringLiteral("qdlDefaults362"); }

    // --- _clsCreateNewRecord, in slot order ---
    QString AppCode() const { return m_appCode; }
    void setAppCode(const QString& value) { m_appCode = value; }
    // The held connection; when none is held, a new unopened one is made and held, for the
    // client to open.
    std::shared_ptr<ado::Connection> DBConnection();
    // Holds the connection without opening or closing it; null lets go of the held one.
    void setDBConnection(std::shared_ptr<ado::Connection> connection);
    int32_t DBType() const { return m_dbType; }
    void setDBType(int32_t value) { m_dbType = value; }
    QString AppDefaultType() const { return m_appDefaultType; }
    void setAppDefaultType(const QString& value) { m_appDefaultType = value; }
    // Shows the progress dialog, whose load runs the creation, and raises the creation's
    // stored failure once the dialog has closed. One creation at a time per thread.
    QString CreateRecord(QString& ForeignKey);
    QString CreateRecord();
    QString DatabaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& value) { m_databaseName = value; }
    QString DBOwner() const { return m_dbOwner; }
    void setDBOwner(const QString& value) { m_dbOwner = value; }
    QString DefaultType() const { return m_defaultType; }
    void setDefaultType(const QString& value) { m_defaultType = value; }
    // Moves the stored record (SourceAppCode, SourceAppRef) of the record type SourceDefaultType
    // to the record type DestAppType of DestAppCode, in the table of this object's AppCode. Sets
    // DefaultType and AppDefaultType to DestAppType first, whatever the outcome. Answers the
    // record's key (also written into DestAppRef), "" when a passed-parameter default differs
    // and ForeignKey is empty, or "False" when the user cancelled a pick list; only a change
    // that answers the key leaves anything written. Called inside the caller's own transaction
    // on DBConnection, it writes inside that transaction, which the caller then commits or
    // rolls back.
    QString ChangeDefaultType(QString& SourceDefaultType, QString& SourceAppCode, QString& SourceAppRef,
                              QString& DestAppType, QString& DestAppCode, QString& DestAppRef, QString& ForeignKey);
    QString ChangeDefaultType(QString& SourceDefaultType, QString& SourceAppCode, QString& SourceAppRef,
                              QString& DestAppType, QString& DestAppCode, QString& DestAppRef);
    bool DebugMode() const { return m_debugMode; }
    void setDebugMode(bool value) { m_debugMode = value; }

    // --- Friend members: the engine's own code and dialogs only ---

    // The record-type prompt's last answer; "0000" (cancelled) changes nothing else, any other
    // answer, "" included, also becomes AppDefaultType.
    QString SelectedRecordType() const { return m_selectedRecordType; }
    void setSelectedRecordType(const QString& value);
    // The pick list's answer: an item, "Cancel" (stored so in any letter case), or "Error".
    QString PromptAnswer() const { return m_promptAnswer; }
    void setPromptAnswer(const QString& value);
    // The failure of the last creation; number 0 when there was none.
    const vb::Error& StoredError() const { return m_storedError; }

    // The creation itself, run by the progress dialog's load on the current object.
    QString RealCreateRecord(QString& ForeignKey);

    // Appends one line to the trace while DebugMode is on; never fails. During a creation the
    // lines are gathered and reach the file in one write when the creation ends, however it ends.
    void WriteDebugLog(const QString& message);
    // The same for a line that is made only while DebugMode is on: most creations run without
    // the trace.
    template <class Line>
    void traceLine(const Line& line)
    {
        if (m_debugMode)
            WriteDebugLog(line());
    }

private:
    enum class Outcome { Filled, ForeignKeyExit, Cancelled };

    // One configuration row of the record type, as read at the start of a creation.
    struct ConfiguredDefault {
        vb::Variant tableName;
        vb::Variant fieldName;
        vb::Variant defaultType;
        vb::Variant defaultValue;
        bool isOfKind(int32_t kind) const;
    };

    // The creation up to its result; nothing when it ends without a key and without a failure.
    std::optional<QString> createRecord(const QString& foreignKey);
    // Asks for the record type once; false when the user cancelled.
    bool promptForRecordType();
    // The record type passed in by the caller, or the one the user picks; false when the user
    // cancelled.
    bool chooseRecordType();
    // On SQL Server, whether the user may insert into the table of the record type's first
    // configured row (an error when the record type has no configured row).
    bool securityChecked(ado::Connection& db, const KeptRows& rows);
    // The working record with one empty field per configured default, in their order.
    WorkingRecord emptyRecord(const std::vector<ConfiguredDefault>& defaults);
    // Begins the creation's transaction. A client that has a transaction open on the
    // connection has the creation join it: its record, its numbers and the client's own
    // statements are then committed or rolled back together, by the client, so that a stop
    // between the creation and the client's work leaves nothing behind.
    void beginTransaction(ado::Connection& db);
    // The permission query: an insert entry for the table, or owner or administrator.
    bool insertPermitted(ado::Connection& db, const QString& tableName);
    // Fills the working record kind by kind, in the order 1, 7, 5, 6, 2, 3, 4.
    Outcome fillRecord(const std::vector<ConfiguredDefault>& defaults, const QString& foreignKey, WorkingRecord& record,
                       fdlgCreatingRecord& progress);
    static std::vector<ConfiguredDefault> configuredDefaults(const KeptRows& rows);
    // One INSERT of the fields that have a value, on the creation's connection.
    void insertRecord(ado::Connection& db, const WorkingRecord& record);
    // The connection "of its own" for the creation's reads, outside its transaction: one to
    // DBConnection's database, shared on this thread (ReadingConnection).
    std::shared_ptr<ado::Connection> ownConnection(const std::shared_ptr<ado::Connection>& db);
    const std::string& logPath();
    void takeErrorPath(const vb::Error& caught);
    void rollBackOwnTransaction();
    QString commitStep(const QString& result);
    void reTop(fdlgCreatingRecord& progress);

    QString m_appCode;
    std::shared_ptr<ado::Connection> m_connection;
    int32_t m_dbType = 0;
    QString m_appDefaultType;
    QString m_selectedRecordType;
    QString m_promptAnswer;
    QString m_databaseName;
    QString m_dbOwner;
    QString m_defaultType;
    vb::Error m_storedError{0};
    bool m_debugMode = false;
    // Set when the progress dialog's load has started the creation.
    bool m_creationRan = false;
    // The configured field most recently handled, named in a failure's description.
    QString m_currentField;
    // The table the record goes into: that of the configuration row most recently handled.
    QString m_insertTable;
    // The trace file, found on the first line traced.
    std::string m_logPath;
    // The running creation's trace, written to the file when the creation ends; none outside a
    // creation, where each line is written as it comes.
    std::optional<QByteArray> m_trace;
    void writeTrace();
    // Whether the transaction open on DBConnection is the creation's own, the only one it
    // may commit or roll back.
    bool m_ownTransaction = false;
};

} // namespace defaults
