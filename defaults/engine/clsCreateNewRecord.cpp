/*
 * Creates one record from its configured defaults, or hands a change of record type to
 * RecordTypeChange. CreateRecord shows the progress dialog, whose load comes back to
 * RealCreateRecord; there createRecord picks the record type, begins or joins a transaction, reads
 * the configuration, fills a WorkingRecord in memory and writes it with one insert. Every way out
 * of that passes commitStep, which commits what is still open and unloads the dialog. Errors do
 * not travel through the dialog: takeErrorPath keeps them in m_storedError, and CreateRecord
 * raises them after the dialog has returned.
 */
#include "defaults/engine/clsCreateNewRecord.h"

#include "defaults/engine/CreationError.h"
#include "defaults/engine/CreationQueries.h"
#include "defaults/engine/DebugLog.h"
#include "defaults/engine/DefaultEvaluator.h"
#include "defaults/engine/DefaultTypes.h"
#include "defaults/engine/KeptCatalogue.h"
#include "defaults/engine/ReadingConnection.h"
#include "defaults/engine/RecordTypeChange.h"
#include "defaults/engine/basMain.h"
#include "defaults/engine/fdlgCreatingRecord.h"
#include "defaults/engine/frmPromptForRecordType.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/ColumnValues.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Application.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "platform/vb/StepRunner.h"

#include <QListWidget>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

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

// Objects have to be made here and not by the constructor alone: CreateRecord and
// ChangeDefaultType call shared_from_this, which throws for an object that no shared_ptr owns.
std::shared_ptr<clsCreateNewRecord> clsCreateNewRecord::create()
{
    auto object = std::make_shared<clsCreateNewRecord>();
    // While a creation or change runs, its dialogs answer to its object: one made meanwhile
    // (from one of those dialogs) does not take them over.
    if (!basMain::creationRunning())
        basMain::setCurrentObject(object);
    return object;
}

clsCreateNewRecord::clsCreateNewRecord() = default;
clsCreateNewRecord::~clsCreateNewRecord() = default;

const com::MemberTable& clsCreateNewRecord::members() const
{
    using Self = clsCreateNewRecord;
    // Built at the first call and shared by all objects, which works because each entry gets its
    // object as an argument and captures nothing.
    static const com::MemberTable table =
        com::Members<Self>()
            .get(QStringLiteral("AppCode"), [](Self& s, com::Args) { return s.AppCode(); })
            .let(QStringLiteral("AppCode"), [](Self& s, com::Args a) { s.setAppCode(text(a[0])); })
            .get(QStringLiteral("DBConnection"), [](Self& s, com::Args) { return s.DBConnection(); })
            .set(QStringLiteral("DBConnection"),
                 [](Self& s, com::Args a) {
                     // Nothing is tested for first, as it is allowed and takes the connection
                     // away; the next read of DBConnection then makes a fresh one. A value that is
                     // no object, or an object of another class, ends in error 13 and the old
                     // connection stays.
                     if (a[0].isNothing()) {
                         s.setDBConnection(nullptr);
                         return;
                     }
                     auto connection =
                         a[0].isObject() ? std::dynamic_pointer_cast<ado::Connection>(a[0].objectValue()) : nullptr;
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
                        // The key goes in and out: it is converted to a local text, and what the
                        // call left in that text is put back into the argument. When the call
                        // raises, the argument keeps what it had.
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
            .method(QStringLiteral("ChangeDefaultType"),
                    {com::Param{QStringLiteral("SourceDefaultType"), true, false},
                     com::Param{QStringLiteral("SourceAppCode"), true, false},
                     com::Param{QStringLiteral("SourceAppRef"), true, false},
                     com::Param{QStringLiteral("DestAppType"), true, false},
                     com::Param{QStringLiteral("DestAppCode"), true, false},
                     com::Param{QStringLiteral("DestAppRef"), true, false},
                     com::Param{QStringLiteral("ForeignKey"), true, true, vb::Variant(QString())}},
                    [](Self& s, com::Args a) {
                        QString values[7];
                        // All seven are converted before the change starts, so an argument that
                        // cannot become text fails with nothing done. They all go back afterwards,
                        // which is how the client gets the new DestAppRef.
                        for (int i = 0; i < 7; ++i)
                            values[i] = text(a[i]);
                        const QString result = s.ChangeDefaultType(values[0], values[1], values[2], values[3],
                                                                   values[4], values[5], values[6]);
                        for (int i = 0; i < 7; ++i)
                            a[i] = values[i];
                        return result;
                    })
            .get(QStringLiteral("DebugMode"), [](Self& s, com::Args) { return s.DebugMode(); })
            .let(QStringLiteral("DebugMode"), [](Self& s, com::Args a) { s.setDebugMode(vb::CBool(a[0])); });
    return table;
}

std::shared_ptr<ado::Connection> clsCreateNewRecord::DBConnection()
{
    // Callers need no test for null: when no connection is set, the first read makes one, and
    // later reads give that same one.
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
    // The cancel answer is kept for promptForRecordType to find, but it does not become the record
    // type, which stays as it was. An empty answer does, and chooseRecordType then asks again.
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
    if (!m_debugMode)
        return;
    // During CreateRecord the lines gather in m_trace; outside it, as in a change of record type,
    // each goes to the file at once.
    if (m_trace)
        DebugLog::appendRecord(*m_trace, message);
    else
        DebugLog::append(logPath(), message);
}

void clsCreateNewRecord::writeTrace()
{
    if (m_trace)
        DebugLog::appendRecords(logPath(), *std::exchange(m_trace, std::nullopt));
}

const std::string& clsCreateNewRecord::logPath()
{
    // Finding the folder asks the file system; a creation traces a hundred lines.
    if (m_logPath.empty())
        m_logPath = DebugLog::path();
    return m_logPath;
}

QString clsCreateNewRecord::CreateRecord()
{
    QString foreignKey;
    return CreateRecord(foreignKey);
}

QString clsCreateNewRecord::CreateRecord(QString& ForeignKey)
{
    // Declared first and so destroyed last: the trace is written while the scope still keeps a
    // second creation out. self keeps this object alive in case the client's last reference goes
    // while the dialog lets events in.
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
    // RealCreateRecord sets this to true; if it is still false at the end, the dialog never got
    // that far.
    m_creationRan = false;
    DebugLog::rotate(logPath());
    // The creation's lines reach the file in one write when it ends, by any way out.
    m_trace.emplace();
    // Room for a whole creation's lines, which come to a few kilobytes.
    if (m_debugMode)
        m_trace->reserve(8192);
    const std::unique_ptr<clsCreateNewRecord, void (*)(clsCreateNewRecord*)> traceWritten(
        this, [](clsCreateNewRecord* engine) { engine->writeTrace(); });
    WriteDebugLog(QStringLiteral("Reading in optionl Foreign Key"));
    // The object has to be current before the dialog is shown, since the dialog reaches the engine
    // through the current object and could otherwise run the creation on another one.
    proc.step([&] {
        fdlgCreatingRecord::Default().setCreateRecord(ForeignKey);
        basMain::setCurrentObject(self);
    });
    WriteDebugLog(QStringLiteral("Showing the progress form (Access 2000/VB Applications only)"));
    // The dialog's load runs the creation and unloads it again.
    lastFailure.reset();
    proc.step([&] { fdlgCreatingRecord::Default().ShowModal(); });
    // Copied here because the next step shares lastFailure, and a failure there would hide why the
    // dialog did not come up. Error 5 is raised when the creation did not run and showing the
    // dialog reported nothing.
    const std::optional<vb::Error> showFailure = lastFailure;
    WriteDebugLog(QStringLiteral("Running Create Record (getting new Primary key)"));
    proc.step([&] { result = fdlgCreatingRecord::Default().CreateRecord(); });
    // Straight to the flag, not through the property: the last line below never reaches the file.
    m_debugMode = false;
    WriteDebugLog(QStringLiteral("Closing logger"));

    // Number 0 means that no failure was stored. Debug mode is off by now whether the creation
    // worked or not, so a client has to set it again for each creation it wants traced.
    if (m_storedError.number() != 0)
        throw m_storedError;
    // Without its dialog the creation never ran: whatever the dialog holds is no result.
    if (!m_creationRan)
        throw creationError(showFailure.value_or(vb::Error(5, QStringLiteral("The record creation did not run"))), {});
    return result;
}

QString clsCreateNewRecord::ChangeDefaultType(QString& SourceDefaultType, QString& SourceAppCode, QString& SourceAppRef,
                                              QString& DestAppType, QString& DestAppCode, QString& DestAppRef)
{
    QString foreignKey;
    return ChangeDefaultType(SourceDefaultType, SourceAppCode, SourceAppRef, DestAppType, DestAppCode, DestAppRef,
                             foreignKey);
}

QString clsCreateNewRecord::ChangeDefaultType(QString& SourceDefaultType, QString& SourceAppCode, QString& SourceAppRef,
                                              QString& DestAppType, QString& DestAppCode, QString& DestAppRef,
                                              QString& ForeignKey)
{
    // The pick list answers to the running change; a creation or change started from one of its
    // dialogs is refused instead of taking them.
    basMain::CreationScope running(QStringLiteral("ChangeDefaultType"));
    basMain::setCurrentObject(std::static_pointer_cast<clsCreateNewRecord>(shared_from_this()));
    // The destination type becomes the type of this object too, and an answer left from an earlier
    // prompt is dropped, so it cannot be taken for one given during this change. No step runner is
    // used here: what the change raises goes straight to the caller.
    m_defaultType = DestAppType;
    m_appDefaultType = DestAppType;
    m_promptAnswer.clear();

    RecordTypeChange change(*this);
    const RecordTypeChange::Request request{SourceDefaultType, SourceAppCode, SourceAppRef,
                                            DestAppType,       DestAppCode,   ForeignKey};
    // A change shows no progress dialog of its own; its prompts and pick lists come up over the
    // caller's window.
    const QString result = change.run(request);
    if (!result.isEmpty() && result != QLatin1String("False"))
        DestAppRef = result;
    return result;
}

QString clsCreateNewRecord::RealCreateRecord(QString& ForeignKey)
{
    m_creationRan = true;
    // Cleared for each creation, as the object can be used again: a field or table name left from
    // the last one could end up in this one's error or insert.
    m_currentField.clear();
    m_insertTable.clear();
    m_ownTransaction = false;
    // Three ways lead out. A result has already been through commitStep. No result gives "Err"
    // without filling m_storedError, so CreateRecord returns "Err" instead of raising. An
    // exception fills m_storedError and rolls back the engine's own transaction before the same
    // lines run; commitStep then has nothing left to commit and only unloads the dialog.
    try {
        if (const std::optional<QString> result = createRecord(ForeignKey))
            return *result;
        // Nothing to insert: no foreign key for a passed-parameter default, or no key column.
    } catch (const std::exception& failure) {
        takeErrorPath(vb::toError(failure));
    }
    WriteDebugLog(QStringLiteral("No primary key data returned"));
    return commitStep(QStringLiteral("Err"));
}

std::optional<QString> clsCreateNewRecord::createRecord(const QString& foreignKey)
{
    fdlgCreatingRecord& progress = fdlgCreatingRecord::Default();
    ui::DoEvents();
    reTop(progress);
    // The type is chosen before the transaction begins, so no transaction of the engine stays open
    // while the user looks at the list. After a cancel commitStep thus has nothing to commit.
    if (!chooseRecordType())
        return commitStep(QStringLiteral("False"));
    traceLine(
        [&] { return QStringLiteral("Application Type '") + m_selectedRecordType + QStringLiteral("' selected"); });

    const std::shared_ptr<ado::Connection> db = DBConnection();
    WriteDebugLog(QStringLiteral("Commencing transaction"));
    beginTransaction(*db);
    const std::shared_ptr<ado::Connection> own = ownConnection(db);

    WriteDebugLog(QStringLiteral("Read in the default configuration for selected application type"));
    // The record type's rows are read once; the count and each kind's rows come from them.
    const std::shared_ptr<const KeptRows> rows =
        KeptCatalogue::configuration(*db, *own, m_dbOwner, m_appCode, m_appDefaultType);
    WriteDebugLog(QStringLiteral("Reading count of the number of fields configured"));

    if (!securityChecked(*db, *rows))
        return commitStep(QStringLiteral("NoPerms"));

    WriteDebugLog(QStringLiteral("Configuring progress bar (Access 2000/VB only)"));
    const std::vector<ConfiguredDefault> defaults = configuredDefaults(*rows);
    // The range is one more than the number of rows: 12 rows give 13, and fillRecord advances once
    // for each row it evaluates. A row whose type is of no known kind moves nothing.
    progress.setProgressRange(static_cast<int>(defaults.size()) + 1);
    reTop(progress);
    progress.refresh();

    WorkingRecord record = emptyRecord(defaults);

    // A cancel ends with "False" and a missing foreign key with "Err", both before any insert; in
    // either case commitStep closes the transaction if it is the engine's own.
    switch (fillRecord(defaults, foreignKey, record, progress)) {
    case Outcome::Cancelled: return commitStep(QStringLiteral("False"));
    case Outcome::ForeignKeyExit: return std::nullopt;
    case Outcome::Filled: break;
    }

    WriteDebugLog(QStringLiteral("Starting create record routine"));
    // The key column is looked up before anything is written: an application without a row
    // there gets no record at all, and the numbers drawn for it are given back.
    const std::shared_ptr<const KeptRows> key = KeptCatalogue::keyColumn(*db, *own, m_dbOwner, m_appCode);
    if (key->empty()) {
        rollBackOwnTransaction();
        WriteDebugLog(QStringLiteral("Retrieving primary key"));
        return std::nullopt;
    }
    // Without configured fields there is nothing to insert and the result stays empty. With
    // SQLServer as the database type securityChecked has raised before this, so only the other
    // types get here with an empty record.
    if (!record.empty())
        insertRecord(*db, record);
    WriteDebugLog(QStringLiteral("Retrieving primary key"));

    // From here on a failing step is passed over.
    QString result;
    QString keyColumn;
    vb::StepRunner proc = resumeNext(QStringLiteral("clsCreateNewRecord.RealCreateRecord"));
    proc.step([&] { keyColumn = vb::CStr(key->rows.front().at(0)); });
    traceLine([&] { return QStringLiteral("Primary key is '") + keyColumn + u'\''; });
    // The result is the key's value as text, taken from the working record and not read back from
    // the database. A key column that is not among the configured fields, or has no value, gives
    // an empty result although the record was inserted.
    if (const WorkingRecord::Field* field = record.find(keyColumn); field && field->value)
        result = *field->value;
    return commitStep(result);
}

bool clsCreateNewRecord::chooseRecordType()
{
    WriteDebugLog(QStringLiteral("Getting user selection for Application Type"));
    // A type passed in wins over one left from an earlier answer; the prompt comes only when both
    // are empty. The loop is needed because an empty answer leaves m_appDefaultType empty without
    // being a cancel, and only a type or a cancel ends it.
    if (!m_defaultType.isEmpty()) {
        m_appDefaultType = m_defaultType;
        WriteDebugLog(QStringLiteral("Application Type passed in by system"));
        return true;
    }
    while (m_appDefaultType.isEmpty()) {
        if (!promptForRecordType()) {
            WriteDebugLog(QStringLiteral("Getting user selection was 'Cancel'"));
            return false;
        }
    }
    return true;
}

bool clsCreateNewRecord::securityChecked(ado::Connection& db, const KeptRows& rows)
{
    if (m_dbType != SQLServer)
        return true;
    WriteDebugLog(QStringLiteral("Checking security"));
    // The table to check is the first configured row's: without one, the error (3021, as
    // reading the missing row gives) says which configuration was looked for.
    if (rows.empty())
        ado::raise(ado::Raiser::Recordset, ado::err::NoCurrentRecord,
                   QStringLiteral("No defaults are configured for application code \"%1\" and record type \"%2\" "
                                  "(no row of qsysDefaultsMain has them)")
                       .arg(m_appCode, m_appDefaultType));
    if (!insertPermitted(db, vb::CStr(rows.rows.front()[rows.column(QStringLiteral("TableName"))]))) {
        WriteDebugLog(QStringLiteral("No permissions fo requested operation (ie cannot add a record)"));
        return false;
    }
    WriteDebugLog(QStringLiteral("Permissions OK"));
    return true;
}

WorkingRecord clsCreateNewRecord::emptyRecord(const std::vector<ConfiguredDefault>& defaults)
{
    WriteDebugLog(QStringLiteral("Creating empty recordset"));
    WorkingRecord record;
    WriteDebugLog(QStringLiteral("Adding fields:"));
    // One field for each row, even for a row of a kind that fillRecord does not know: such a field
    // gets no value from that row, and a field still Null is left out of the insert.
    for (const ConfiguredDefault& row : defaults) {
        const QString field = vb::CStr(row.fieldName);
        record.append(field);
        traceLine([&] { return QStringLiteral("Field '") + field + QStringLiteral("' added OK"); });
    }
    WriteDebugLog(QStringLiteral("All fields addedd OK"));
    return record;
}

std::shared_ptr<ado::Connection> clsCreateNewRecord::ownConnection(const std::shared_ptr<ado::Connection>& db)
{
    return ReadingConnection::forConnection(*db);
}

void clsCreateNewRecord::beginTransaction(ado::Connection& db)
{
    if (db.InTransaction()) {
        // The client's transaction: neither committed nor rolled back here.
        WriteDebugLog(QStringLiteral("Joining the client's transaction"));
        m_ownTransaction = false;
        return;
    }
    // The flag follows the call, so when BeginTrans fails nothing is marked for rollback and the
    // error path does not touch the connection's transaction.
    db.BeginTrans();
    m_ownTransaction = true;
}

bool clsCreateNewRecord::insertPermitted(ado::Connection& db, const QString& tableName)
{
    constexpr int32_t InsertAction = 195;
    const auto permission = db.Execute(CreationQueries(db.dialect(), m_dbOwner).insertPermission(),
                                       {vb::Variant(tableName), vb::Variant(InsertAction)});
    // Column 0 alone is enough when it is at least 1. Otherwise column 1 decides: (0, 0) refuses,
    // (0, 1) permits, and (0, Null) permits too.
    if (vb::CLng(permission->Fields(0).Value()) >= 1)
        return true;
    const vb::Variant sum = permission->Fields(1).Value();
    // Unknown (Null) is not below 1.
    return sum.isNull() || vb::CDbl(sum) >= 1;
}

std::vector<clsCreateNewRecord::ConfiguredDefault> clsCreateNewRecord::configuredDefaults(const KeptRows& rows)
{
    std::vector<ConfiguredDefault> defaults;
    if (rows.empty())
        return defaults;
    // The columns are found by name once; each row then reads them by place.
    const size_t tableName = rows.column(QStringLiteral("TableName"));
    const size_t fieldName = rows.column(QStringLiteral("FieldName"));
    const size_t defaultType = rows.column(QStringLiteral("DefaultType"));
    const size_t defaultValue = rows.column(QStringLiteral("DefaultValue"));
    defaults.reserve(rows.rows.size());
    for (const std::vector<vb::Variant>& row : rows.rows)
        defaults.push_back(ConfiguredDefault{row[tableName], row[fieldName], row[defaultType], row[defaultValue]});
    return defaults;
}

bool clsCreateNewRecord::ConfiguredDefault::isOfKind(int32_t kind) const
{
    // As "DefaultType = kind" selects: Null and what is no number are of no kind.
    if (defaultType.isNull() || defaultType.isEmpty())
        return false;
    try {
        // Compared as a Double, so that a fraction matches no kind: 3.5 stays 3.5 here, while a
        // conversion to Long would round it to 4. The text "3" does match kind 3.
        return vb::CDbl(defaultType) == kind;
    } catch (const vb::Error&) {
        return false;
    }
}

clsCreateNewRecord::Outcome clsCreateNewRecord::fillRecord(const std::vector<ConfiguredDefault>& defaults,
                                                           const QString& foreignKey, WorkingRecord& record,
                                                           fdlgCreatingRecord& progress)
{
    struct Kind {
        DefaultTypes code;
        const char* line;
    };
    // The order of the passes is a rule. Each pass gets the record as the earlier ones left it, so
    // expressions and composites come last and can use the values before them. Questions come
    // before sequences, so a user who cancels one does so before the sequence pass has begun.
    // Within a kind the rows keep the configuration's order.
    static constexpr Kind kinds[] = {
        {edtLiteralValue, "Opening literal values (1)"},      {edtPassedParam, "Opening foreign key fields (7)"},
        {edtPrompt, "Opening text box questions fields (5)"}, {edtPromptList, "Opening list box questions fields (6)"},
        {edtSequence, "Opening sequence fields (2)"},         {edtFunction, "Opening expression fields (3)"},
        {edtComposite, "Opening composite fields (4)"},
    };
    DefaultEvaluator evaluator(*this, [this](const QString& line) { WriteDebugLog(line); });
    // The literal loop also traces numbered checkpoints.
    const auto checkpoint = [this](Kind kind, const char* number) {
        if (kind.code == edtLiteralValue)
            traceLine([&] { return QString::fromLatin1(number); });
    };
    bool opened = false;
    for (const Kind& kind : kinds) {
        if (kind.code == edtPassedParam)
            WriteDebugLog(QStringLiteral("8"));
        traceLine([&] { return QString::fromLatin1(kind.line); });
        if (!opened) {
            WriteDebugLog(QStringLiteral("Defaults recordset closed, opening..."));
            opened = true;
        }
        for (const ConfiguredDefault& row : defaults) {
            if (!row.isOfKind(kind.code))
                continue;
            traceLine([&] { return QStringLiteral("Logging table name ") + joinText(row.tableName); });
            // Overwritten by each row evaluated, so insertRecord writes to the table of the last
            // one.
            m_insertTable = vb::CStr(row.tableName);
            const QString field = vb::CStr(row.fieldName);
            traceLine([&] { return QStringLiteral("Logging field name ") + field; });
            // Set before the evaluation, so that an error raised there or in setValue is stored
            // with this field's name.
            m_currentField = field;
            const DefaultResult result = evaluator.evaluate(kind.code, row.defaultValue, foreignKey, record);
            if (result.exit == DefaultResult::Exit::ForeignKey)
                return Outcome::ForeignKeyExit;
            if (result.exit == DefaultResult::Exit::Cancel)
                return Outcome::Cancelled;
            record.setValue(field, result.value);
            checkpoint(kind, "1");
            checkpoint(kind, "2");
            progress.advanceProgress();
            checkpoint(kind, "3");
            if (kind.code != edtPrompt)
                reTop(progress);
            checkpoint(kind, "4");
            progress.refresh();
            checkpoint(kind, "5");
        }
        checkpoint(kind, "6");
        checkpoint(kind, "7");
    }
    return Outcome::Filled;
}

void clsCreateNewRecord::insertRecord(ado::Connection& db, const WorkingRecord& record)
{
    // Empty when no row was evaluated, for instance because no row's type is of a known kind, or
    // when the last one evaluated has an empty table name.
    if (m_insertTable.isEmpty())
        throw vb::Error(
            ado::err::NoSuchTable,
            QStringLiteral("No table to insert the record into: no default of the record type '%1' names one")
                .arg(m_appDefaultType),
            QStringLiteral("RealCreateRecord"));
    WriteDebugLog(QStringLiteral("Opening new recordset"));
    QStringList columns;
    std::vector<vb::Variant> values;
    for (const WorkingRecord::Field& field : record.fields()) {
        m_currentField = field.name;
        // A field without a value is left out of the column list, so the database applies its own
        // default; an empty text counts as a value and is inserted. Columns and values grow
        // together, as they are matched by position.
        if (!field.value)
            continue;
        traceLine(
            [&] { return QStringLiteral("Field '") + field.name + QStringLiteral("' = '") + *field.value + u'\''; });
        columns << field.name;
        values.emplace_back(*field.value);
    }
    WriteDebugLog(QStringLiteral("Completing update..."));
    // A text for a date column is bound as a date, so that no server reads day and month in
    // its login's order; every other text is converted to its column's type by the database,
    // and one that does not convert, or is too long for its column, fails the insert.
    db.Execute(CreationQueries(db.dialect(), m_dbOwner).insertRecord(m_insertTable, columns),
               ado::ColumnValues::forTable(db, m_dbOwner, m_insertTable, columns, values));
}

bool clsCreateNewRecord::promptForRecordType()
{
    WriteDebugLog(QStringLiteral("Opening details of available record types"));
    fdlgCreatingRecord::Default().showNow(); // the prompt comes up on top of it
    // A connection of its own, outside the creation's transaction.
    const auto own = ownConnection(DBConnection());
    auto types = own->Execute(CreationQueries(own->dialect(), m_dbOwner).recordTypes(), {vb::Variant(m_appCode)});

    WriteDebugLog(QStringLiteral("Populating list"));
    frmPromptForRecordType& prompt = frmPromptForRecordType::Default();
    for (; !types->Eof(); types->MoveNext())
        prompt.lstRecordTypes().addItem(text(types->Fields(0).Value())); // a Null type fails here, as AddItem did

    basMain::SetTopMost(prompt.hwnd(), true);
    WriteDebugLog(QStringLiteral("Showing Application Type list (modal)"));
    prompt.ShowModal();
    WriteDebugLog(QStringLiteral("User selection returned"));
    // The answer arrives in m_selectedRecordType while the modal dialog is up, not as a result of
    // ShowModal. True means only that the user did not cancel; the type itself is in
    // m_appDefaultType and may still be empty.
    if (m_selectedRecordType == QLatin1String(frmPromptForRecordType::CancelAnswer))
        return false;
    types->Close();
    return true;
}

void clsCreateNewRecord::takeErrorPath(const vb::Error& caught)
{
    m_storedError = creationError(caught, m_currentField);
    // What failed may be what was kept: the next creation reads the configuration again.
    KeptCatalogue::forget();
    WriteDebugLog(QStringLiteral("Error in 'RealCreateRecord', ") + QString::number(caught.number())
                  + QStringLiteral("\r\n") + caught.description());
    // Comes last and passes over its own failure, so the client gets the error kept above and not
    // one from the rollback.
    rollBackOwnTransaction();
}

void clsCreateNewRecord::rollBackOwnTransaction()
{
    if (!m_ownTransaction)
        return;
    // Cleared before the call, so that a commitStep that follows does not try to commit this
    // transaction, even when the rollback fails.
    m_ownTransaction = false;
    vb::StepRunner proc = resumeNext(QStringLiteral("clsCreateNewRecord.RealCreateRecord"));
    proc.step([&] { DBConnection()->RollbackTrans(); });
}

QString clsCreateNewRecord::commitStep(const QString& result)
{
    vb::StepRunner proc = resumeNext(QStringLiteral("clsCreateNewRecord.RealCreateRecord"));
    QString answer = result;
    WriteDebugLog(QStringLiteral("Committing transaction..."));
    bool committed = true;
    if (m_ownTransaction) {
        m_ownTransaction = false;
        // The transaction holds the record and its numbers: a commit that fails is the
        // creation's failure, not a step to pass over.
        try {
            DBConnection()->CommitTrans();
        } catch (const std::exception& failure) {
            committed = false;
            // Set again because takeErrorPath rolls back only when the flag says the transaction
            // is the engine's own; it was cleared above, and without this line a failed commit
            // would get no rollback.
            m_ownTransaction = true;
            takeErrorPath(vb::toError(failure));
            answer = QStringLiteral("Err");
        }
    }
    if (committed)
        WriteDebugLog(QStringLiteral("Transaction committed"));
    // Done after the commit or rollback, and also when the commit failed, so that the dialog does
    // not stay up. A failure to unload is passed over and the answer is returned all the same.
    proc.step([&] { fdlgCreatingRecord::Default().Unload(); });
    return answer;
}

void clsCreateNewRecord::reTop(fdlgCreatingRecord& progress)
{
    basMain::SetTopMost(progress.hwnd(), true);
}

} // namespace defaults
