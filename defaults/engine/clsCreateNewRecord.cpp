#include "defaults/engine/clsCreateNewRecord.h"

#include "defaults/engine/CreationError.h"
#include "defaults/engine/DebugLog.h"
#include "defaults/engine/basMain.h"
#include "defaults/engine/fdlgCreatingRecord.h"
#include "defaults/engine/frmPromptForRecordType.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Application.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "platform/vb/StepRunner.h"
#include "platform/win32/ComTypes.h"

#include <QListWidget>

namespace defaults {

namespace {

// The creation's last steps go on past their own failures.
vb::StepRunner resumeNext(const QString& label)
{
    return vb::StepRunner(label, [](const QString&) { return vb::ResumeNext; });
}

QString text(const vb::Variant& value)
{
    return vb::CStr(value);
}

} // namespace

std::shared_ptr<clsCreateNewRecord> clsCreateNewRecord::create()
{
    auto object = std::make_shared<clsCreateNewRecord>();
    basMain::setCurrentObject(object);
    return object;
}

clsCreateNewRecord::clsCreateNewRecord() = default;
clsCreateNewRecord::~clsCreateNewRecord() = default;

const com::MemberTable& clsCreateNewRecord::members() const
{
    using Self = clsCreateNewRecord;
    static const com::MemberTable table =
        com::Members<Self>()
            .get(QStringLiteral("AppCode"), [](Self& s, com::Args) { return s.AppCode(); })
            .let(QStringLiteral("AppCode"), [](Self& s, com::Args a) { s.setAppCode(text(a[0])); })
            .get(QStringLiteral("DBConnection"), [](Self& s, com::Args) { return s.DBConnection(); })
            .set(QStringLiteral("DBConnection"),
                 [](Self& s, com::Args a) {
                     if (a[0].isNothing()) {
                         s.setDBConnection(nullptr);
                         return;
                     }
                     auto connection = a[0].isObject() ? std::dynamic_pointer_cast<ado::Connection>(a[0].objectValue())
                                                       : nullptr;
                     if (!connection)
                         throw vb::Error(13, vb::standardDescription(13), QStringLiteral("qdlDefaults.DBConnection"));
                     s.setDBConnection(std::move(connection));
                 })
            .get(QStringLiteral("DBType"), [](Self& s, com::Args) { return s.DBType(); })
            .let(QStringLiteral("DBType"), [](Self& s, com::Args a) { s.setDBType(vb::CLng(a[0])); })
            .get(QStringLiteral("AppDefaultType"), [](Self& s, com::Args) { return s.AppDefaultType(); })
            .let(QStringLiteral("AppDefaultType"), [](Self& s, com::Args a) { s.setAppDefaultType(text(a[0])); })
            .method(QStringLiteral("CreateRecord"),
                    {com::Param{QStringLiteral("ForeignKey"), true, true, vb::Variant(QString())}},
                    [](Self& s, com::Args a) {
                        QString foreignKey = text(a[0]);
                        const QString result = s.CreateRecord(foreignKey);
                        a[0] = foreignKey;
                        return result;
                    })
            .get(QStringLiteral("DatabaseName"), [](Self& s, com::Args) { return s.DatabaseName(); })
            .let(QStringLiteral("DatabaseName"), [](Self& s, com::Args a) { s.setDatabaseName(text(a[0])); })
            .get(QStringLiteral("DBOwner"), [](Self& s, com::Args) { return s.DBOwner(); })
            .let(QStringLiteral("DBOwner"), [](Self& s, com::Args a) { s.setDBOwner(text(a[0])); })
            .get(QStringLiteral("DefaultType"), [](Self& s, com::Args) { return s.DefaultType(); })
            .let(QStringLiteral("DefaultType"), [](Self& s, com::Args a) { s.setDefaultType(text(a[0])); })
            .get(QStringLiteral("DebugMode"), [](Self& s, com::Args) { return s.DebugMode(); })
            .let(QStringLiteral("DebugMode"), [](Self& s, com::Args a) { s.setDebugMode(vb::CBool(a[0])); });
    return table;
}

std::shared_ptr<ado::Connection> clsCreateNewRecord::DBConnection()
{
    if (!m_connection)
        m_connection = ado::Connection::create();
    return m_connection;
}

void clsCreateNewRecord::setDBConnection(std::shared_ptr<ado::Connection> connection)
{
    m_connection = std::move(connection);
}

void clsCreateNewRecord::setSelectedRecordType(const QString& value)
{
    m_selectedRecordType = value;
    if (value != QLatin1String(frmPromptForRecordType::CancelAnswer))
        m_appDefaultType = value;
}

void clsCreateNewRecord::setPromptAnswer(const QString& value)
{
    if (value.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0)
        m_promptAnswer = QStringLiteral("Cancel");
    else
        m_promptAnswer = value;
}

void clsCreateNewRecord::WriteDebugLog(const QString& message)
{
    if (!m_debugMode) {
        m_logOpen = false;
        return;
    }
    m_logOpen = true;
    DebugLog::append(message);
}

QString clsCreateNewRecord::CreateRecord()
{
    QString foreignKey;
    return CreateRecord(foreignKey);
}

QString clsCreateNewRecord::CreateRecord(QString& ForeignKey)
{
    basMain::CreationScope running(QStringLiteral("CreateRecord"));
    auto self = std::static_pointer_cast<clsCreateNewRecord>(shared_from_this());
    QString result;

    // Every step goes on past its own failure; the last one is kept, to report a creation that
    // could not even start.
    std::optional<vb::Error> lastFailure;
    vb::StepRunner proc(QStringLiteral("clsCreateNewRecord.CreateRecord"), [&](const QString&) {
        lastFailure = vb::Err().toError();
        return vb::ResumeNext;
    });
    m_storedError = vb::Error(0);
    m_creationRan = false;
    DebugLog::remove();
    WriteDebugLog(QStringLiteral("Reading in optionl Foreign Key"));
    proc.step([&] {
        fdlgCreatingRecord::Default().setCreateRecord(ForeignKey);
        basMain::setCurrentObject(self);
    });
    WriteDebugLog(QStringLiteral("Showing the progress form (Access 2000/VB Applications only)"));
    // The dialog's load runs the creation and unloads it again.
    lastFailure.reset();
    proc.step([&] { fdlgCreatingRecord::Default().ShowModal(); });
    const std::optional<vb::Error> showFailure = lastFailure;
    WriteDebugLog(QStringLiteral("Running Create Record (getting new Primary key)"));
    proc.step([&] { result = fdlgCreatingRecord::Default().CreateRecord(); });
    // Straight to the flag, not through the property: the last line below never reaches the file.
    m_debugMode = false;
    WriteDebugLog(QStringLiteral("Closing logger"));

    if (m_storedError.number() != 0)
        throw m_storedError;
    // Without its dialog the creation never ran: whatever the dialog holds is no result.
    if (!m_creationRan)
        throw creationError(showFailure.value_or(vb::Error(5, QStringLiteral("The record creation did not run"))), {});
    return result;
}

QString clsCreateNewRecord::RealCreateRecord(QString& ForeignKey)
{
    (void)ForeignKey;
    m_creationRan = true;
    m_currentField.clear();
    try {
        fdlgCreatingRecord& progress = fdlgCreatingRecord::Default();
        ui::DoEvents();
        reTop(progress);
        WriteDebugLog(QStringLiteral("Getting user selection for Application Type"));

        if (!m_defaultType.isEmpty()) {
            m_appDefaultType = m_defaultType;
            WriteDebugLog(QStringLiteral("Application Type passed in by system"));
        } else {
            while (m_appDefaultType.isEmpty()) {
                if (!promptForRecordType()) {
                    WriteDebugLog(QStringLiteral("Getting user selection was 'Cancel'"));
                    return commitStep(QStringLiteral("False"));
                }
            }
        }
        WriteDebugLog(QStringLiteral("Application Type '") + m_selectedRecordType + QStringLiteral("' selected"));

        // Filling and inserting the record are not part of this version of the engine: a
        // creation that gets this far fails openly instead of answering as if it had worked.
        throw vb::Error(win32::E_NOTIMPL,
                        QStringLiteral("Creating the record of record type '%1' is not implemented yet").arg(m_appDefaultType),
                        QStringLiteral("RealCreateRecord"));
    } catch (const std::exception& failure) {
        takeErrorPath(vb::toError(failure));
    }
    // The key lookup was never opened.
    WriteDebugLog(QStringLiteral("No primary key data returned"));
    return commitStep(QStringLiteral("Err"));
}

bool clsCreateNewRecord::promptForRecordType()
{
    WriteDebugLog(QStringLiteral("Opening details of available record types"));
    // A connection of its own, outside the creation's transaction.
    const auto own = DBConnection()->openSibling();
    const QString sql = QStringLiteral("SELECT AppDefaultType FROM %1 WHERE AppCode = ? GROUP BY AppDefaultType")
                            .arg(table(*own, QStringLiteral("qsysDefaultsMain")));
    auto types = own->Execute(sql, {vb::Variant(m_appCode)});

    WriteDebugLog(QStringLiteral("Populating list"));
    frmPromptForRecordType& prompt = frmPromptForRecordType::Default();
    for (; !types->Eof(); types->MoveNext())
        prompt.lstRecordTypes().addItem(text(types->Fields(0).Value())); // a Null type fails here, as AddItem did

    basMain::SetTopMost(prompt.hwnd(), true);
    WriteDebugLog(QStringLiteral("Showing Application Type list (modal)"));
    prompt.ShowModal();
    WriteDebugLog(QStringLiteral("User selection returned"));
    if (m_selectedRecordType == QLatin1String(frmPromptForRecordType::CancelAnswer))
        return false;
    types->Close();
    return true;
}

QString clsCreateNewRecord::table(const ado::Connection& on, const QString& name) const
{
    return on.dialect().qualify(m_dbOwner, name);
}

void clsCreateNewRecord::takeErrorPath(const vb::Error& caught)
{
    m_storedError = creationError(caught, m_currentField);
    WriteDebugLog(QStringLiteral("Error in 'RealCreateRecord', ") + QString::number(caught.number()) +
                  QStringLiteral("\r\n") + caught.description());
    vb::StepRunner proc = resumeNext(QStringLiteral("clsCreateNewRecord.RealCreateRecord"));
    proc.step([&] { DBConnection()->RollbackTrans(); });
}

QString clsCreateNewRecord::commitStep(const QString& result)
{
    vb::StepRunner proc = resumeNext(QStringLiteral("clsCreateNewRecord.RealCreateRecord"));
    WriteDebugLog(QStringLiteral("Committing transaction..."));
    proc.step([&] { DBConnection()->CommitTrans(); });
    WriteDebugLog(QStringLiteral("Transaction committed"));
    proc.step([&] { fdlgCreatingRecord::Default().Unload(); });
    return result;
}

void clsCreateNewRecord::reTop(fdlgCreatingRecord& progress)
{
    basMain::SetTopMost(progress.hwnd(), true);
}

} // namespace defaults
