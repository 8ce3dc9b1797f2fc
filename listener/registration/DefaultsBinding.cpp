/*
 * Creates records through a COM engine bound at run time, by class identifier and member name.
 * Both public ways of adding a record go through addRecord, which makes an engine, sets its
 * properties, opens the engine's own connection on the destination database and then calls
 * CreateRecord. These stages run as steps of a StepRunner, whose handler keeps the failure in
 * m_lastFailure and passes it to the main window. For a record in a transaction, BeginTrans must
 * come after the open and before the creation, and the caller receives the connection to end it.
 */
#include "listener/registration/DefaultsBinding.h"

#include "listener/registration/MainWindowServices.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"
#include "platform/com/CreateObject.h"
#include "platform/com/Object.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "platform/vb/Error.h"
#include "platform/vb/StepRunner.h"

#include <QStringList>

#include <array>

namespace listener {

namespace {

// The installed versions, newest first: identifier prefix and version label.
struct ComponentVersion {
    const char* prefix;
    const char* label;
};
// GetDefault uses the position of the identifier that worked as an index into this table, so the
// order here and in programmaticIds must stay the same. A newer version goes in front, with the
// array size raised.
constexpr std::array<ComponentVersion, 4> versions = {{
    {"qdlDefaults3632", "3.6.3.2"},
    {"qdlDefaults363", "3.6.3"},
    {"qdlDefaults362", "3.6.2"},
    {"qdlDefaults361", "3.6.1"},
}};

// The identifiers of the engine's class ("clsDefaultsManagement" or "clsCreateNewRecord") in
// every version, in the order of `versions`; made once.
const QStringList& programmaticIds(bool management)
{
    static const auto idsOf = [](const char* className) {
        QStringList ids;
        for (const ComponentVersion& version : versions)
            ids << QString::fromLatin1(version.prefix) + u'.' + QLatin1String(className);
        return ids;
    };
    // Both lists are built on the first call, whichever is asked for; this one starts with
    // qdlDefaults3632.clsCreateNewRecord.
    static const QStringList engine = idsOf("clsCreateNewRecord");
    static const QStringList administration = idsOf("clsDefaultsManagement");
    return management ? administration : engine;
}

// The number of the failure that may pass: the step that met it runs once more.
constexpr int32_t RetriedOnce = 2101;

} // namespace

vb::Variant DefaultsBinding::GetDefault(bool GetManagement)
{
    const com::FirstObject found = com::CreateFirstObject(programmaticIds(GetManagement));
    if (!found.object) {
        ui::MsgBox(QStringLiteral("No Valid Defaults Component could be found, please check your installation and try "
                                  "again"),
                   ui::vbOKOnly | ui::vbExclamation | ui::vbSystemModal);
        return vb::Variant::nothing();
    }
    // Index 3 gives the label 3.6.1 and skips the assignment; indexes 0 to 2 attempt it.
    if (QString::fromLatin1(versions[static_cast<size_t>(found.index)].label) != u"3.6.1") {
        // The administration object has no DebugMode; a failed assignment changes nothing.
        try {
            vb::Variant on(true);
            found.object->invoke(QStringLiteral("DebugMode"), com::CallKind::PropertyLet, std::span(&on, 1));
        } catch (const std::exception&) {
        }
    }
    return vb::Variant(found.object);
}

bool DefaultsBinding::OpenDatabase(ado::Connection& connection, const QString& connectionString)
{
    bool result = true;
    // A failing step makes the answer false, whatever the window's handler replies and even if a
    // later step succeeds.
    vb::StepRunner proc(QStringLiteral("frmMain.OpenDatabase"), [this, &result](const QString& label) {
        result = false;
        return m_window.ErrorHandler(label);
    });
    // ADO takes a new connection string only while the connection is closed, so one that arrives
    // open is closed first.
    proc.step([&] {
        if (connection.State() == ado::adStateOpen)
            connection.Close();
    });
    proc.step([&] { connection.setConnectionString(connectionString); });
    proc.step([&] { connection.Open(QString(), QString(), QString()); });
    // Open may still have succeeded after an earlier step failed; closing here keeps a false
    // answer from coming with an open connection.
    if (!result && connection.State() == ado::adStateOpen)
        connection.Close();
    return result;
}

QString DefaultsBinding::AddRecord(const QString& AppCodeIn, const QString& ParentAltRef, const QString& AppDefaultType,
                                   QString* recordType)
{
    return addRecord(AppCodeIn, ParentAltRef, AppDefaultType, recordType, nullptr);
}

QString DefaultsBinding::AddRecordInTransaction(const QString& AppCodeIn, const QString& AppDefaultType,
                                                QString* recordType, std::shared_ptr<ado::Connection>* connection)
{
    return addRecord(AppCodeIn, QString(), AppDefaultType, recordType, connection);
}

QString DefaultsBinding::addRecord(const QString& AppCodeIn, const QString& ParentAltRef, const QString& AppDefaultType,
                                   QString* recordType, std::shared_ptr<ado::Connection>* joined)
{
    QString result;
    bool retried = false;
    m_lastFailure = vb::Error(0, QString());
    // The caller's pointer stays null until the transaction has begun, so a non-null one means
    // there is a transaction to end.
    if (joined)
        joined->reset();
    std::shared_ptr<ado::Connection> opened;
    vb::StepRunner proc(QStringLiteral("frmMain.AddRecord"), [this, &retried](const QString& label) {
        // The flag covers the whole call, not one step: the first 2101 reruns its step unrecorded,
        // and a second one, in whichever step, is kept and reported like other failures.
        if (vb::Err().Number() == RetriedOnce && !retried) {
            retried = true;
            return static_cast<int>(vb::ResumeAgain);
        }
        m_lastFailure = vb::Error(vb::Err().Number(), vb::Err().Description(), vb::Err().Source());
        return m_window.ErrorHandler(label);
    });
    auto let = [](const vb::Variant& object, const char* name, vb::Variant value) {
        com::CallByName(object, QString::fromLatin1(name), com::CallKind::PropertyLet, std::span(&value, 1));
    };

    vb::Variant engine = vb::Variant::nothing();
    proc.step([&] { engine = GetDefault(false); });
    proc.step([&] { let(engine, "AppCode", AppCodeIn); });
    proc.step([&] { let(engine, "DBType", int16_t(1)); });
    proc.step([&] { let(engine, "DBOwner", QStringLiteral("dbo")); });
    proc.step([&] {
        const vb::Variant connection =
            com::CallByName(engine, QStringLiteral("DBConnection"), com::CallKind::PropertyGet);
        const auto adoConnection = std::dynamic_pointer_cast<ado::Connection>(com::objectOf(connection));
        if (!adoConnection)
            throw vb::Error(424, QStringLiteral("Object required"));
        // OpenDatabase reports failures through its own runner, so they do not reach the handler
        // above. For a joined call its false is thrown as 3709, which records a failure and leaves
        // `opened` null.
        if (!OpenDatabase(*adoConnection, m_window.settings().destination.connectionString) && joined)
            throw vb::Error(3709, QStringLiteral("The database could not be opened for the record's transaction"));
        opened = adoConnection;
    });
    if (joined) {
        // The creation joins this transaction; without it nothing is created.
        bool begun = false;
        proc.step([&] {
            if (!opened)
                throw vb::Error(3709, QStringLiteral("The database could not be opened for the record's transaction"));
            opened->BeginTrans();
            // Set only once BeginTrans has returned, so an error in this step counts as no
            // transaction.
            begun = true;
        });
        if (!begun) {
            engine = vb::Variant::nothing();
            return result;
        }
        *joined = opened;
    }
    if (!AppDefaultType.isEmpty())
        proc.step([&] { let(engine, "AppDefaultType", AppDefaultType); });
    proc.step([&] {
        vb::Variant created;
        // Without a parent reference the method is called with no argument at all, not with an
        // empty one.
        if (!ParentAltRef.isEmpty()) {
            vb::Variant foreignKey(ParentAltRef);
            created = com::CallByName(engine, QStringLiteral("CreateRecord"), com::CallKind::Method,
                                      std::span(&foreignKey, 1));
        } else {
            created = com::CallByName(engine, QStringLiteral("CreateRecord"), com::CallKind::Method);
        }
        result = vb::CStr(created);
    });
    if (recordType) {
        // Cleared first, so a failed read leaves it empty instead of holding the caller's old
        // value.
        recordType->clear();
        // Only the engine has this property to read back; its absence is no failure of the call.
        try {
            if (!engine.isNothing())
                *recordType =
                    vb::CStr(com::CallByName(engine, QStringLiteral("AppDefaultType"), com::CallKind::PropertyGet));
        } catch (const std::exception&) {
        }
    }
    // Releases this call's hold on the engine; a joined caller shares ownership of the connection,
    // so that object stays alive.
    engine = vb::Variant::nothing();
    return result;
}

} // namespace listener
