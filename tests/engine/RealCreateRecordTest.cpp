// Whole creations against SQLite databases made from db/: the record, its numbers, the status
// words, the failure path and the trace.
#include "EngineTest.h"
#include "tests/fixtures/ado/SampleDatabase.h"

#include "defaults/engine/CreationError.h"
#include "defaults/engine/clsCreateNewRecord.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Form.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Conversions.h"

#include <QListWidget>
#include <QPushButton>

#include <fstream>
#include <sstream>

namespace {

using defaults::clsCreateNewRecord;
using vb::Variant;

// Two connections to one file are in play: the engine's own, opened by connect(), and the one from
// database(), through which the helpers read. What the helpers see has therefore been committed by
// the engine or by the client that held the transaction. Tests that change the record type between
// creations put a new object in engine and call connect() again.
class RealCreateRecordTest : public enginetest::EngineTest {
protected:
    RealCreateRecordTest() : engine(clsCreateNewRecord::create()) { }

    // The engine as the listener sets it up, on the test's database, for the record type given.
    void connect(const QString& appCode, const QString& recordType, const QString& extra = {})
    {
        // Called for its effect alone: the file and its schema must exist before the engine's
        // connection opens it. It also fixes the choice of sample data, so useSeed() has to come
        // before connect().
        database();
        engine->setAppCode(appCode);
        engine->setDBType(defaults::SQLServer);
        engine->setDBOwner(QStringLiteral("dbo"));
        engine->setAppDefaultType(recordType);
        // The extra text is joined on as it stands, so it must bring its own separator, as
        // ";Roles=" does.
        engine->DBConnection()->Open(connectionString() + extra);
    }
    // An application of the empty database whose records go into Applications, keyed by AltRef.
    void registerApplication(const QString& appCode)
    {
        // The UniqueIdentifier column decides which value of the new record CreateRecord answers
        // with. An application without such a row gets the status word "Err".
        database()->Execute(
            QStringLiteral("INSERT INTO zstblAddToSQL (ApplicationCode, KeyTableName, UniqueIdentifier) "
                           "VALUES (?, 'Applications', 'AltRef')"),
            {Variant(appCode)});
    }
    // The first column of the first row, as text; "<none>" without a row, "<null>" for Null.
    QString scalar(const QString& sql, const std::vector<Variant>& parameters = {})
    {
        return quorvane::test::SampleDatabase::scalarText(*database(), sql, parameters);
    }
    QString column(const QString& table, const QString& altRef, const QString& name)
    {
        return scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE AltRef = ?").arg(name, table), {Variant(altRef)});
    }
    QString sequence(const char* name)
    {
        // CurrentValue is the last number drawn, not the next one: a sequence at 7 gives 8 on its
        // next draw with a step of one, and a creation that is undone leaves it at 7.
        return scalar(QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = ?"),
                      {Variant(QString::fromLatin1(name))});
    }
    int rowCount(const char* table)
    {
        // COUNT(*) gives one row even for an empty table, so the field is read without testing for
        // Eof.
        return vb::CLng(
            database()->Execute(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))->Fields(0).Value());
    }
    // The pick list's next showing chooses the item, or cancels when item is empty.
    void expectPick(const QString& item)
    {
        // The handler is only queued here and runs when the form is shown, so this has to be
        // called before create(). The item is captured by value because the handler outlives this
        // call.
        modals().expect(QStringLiteral("fdlgCreateSelect"), [item](ui::Form& form) {
            auto* list = find<QListWidget>(form, QStringLiteral("lstSelectMe"));
            if (item.isEmpty()) {
                find<QPushButton>(form, QStringLiteral("cmdCancel"))->click();
                return;
            }
            // value(0) gives a null pointer when no item has exactly this text, where indexing an
            // empty list would be out of range.
            list->setCurrentItem(list->findItems(item, Qt::MatchExactly).value(0));
            find<QPushButton>(form, QStringLiteral("cmdOK"))->click();
        });
    }
    void expectCancelQuestion(int answer)
    {
        // Queues the answer to the question that follows Cancel on the pick list: vbYes gives the
        // creation up, vbNo brings the list back, which then needs another expectPick().
        prompter().expectMsgBox(QStringLiteral("Cancel Create New Record?"), ui::vbQuestion | ui::vbYesNo,
                                clsCreateNewRecord::ComponentTitle(), answer);
    }
    QString create(const QString& foreignKey = {})
    {
        // CreateRecord gets a local copy, so whatever it does with its argument stays out of the
        // caller's value.
        QString key = foreignKey;
        return engine->CreateRecord(key);
    }

    // Made without an open connection, so connect() has to come before create().
    std::shared_ptr<clsCreateNewRecord> engine;
};

TEST_F(RealCreateRecordTest, AnUnattendedRecordTypeIsCreatedAndCommittedBeforeTheKeyIsReturned)
{
    // Has to precede connect(), which builds the database; set later, the flag would change
    // nothing.
    useSeed();
    connect(QStringLiteral("TP"), QStringLiteral("Householder"));
    const QString key = create();
    EXPECT_EQ(key, QStringLiteral("P/2006/0001"));
    // Seen from the test's own connection: the record is committed when CreateRecord returns.
    EXPECT_EQ(column(QStringLiteral("Planning_Applications"), key, QStringLiteral("AppCode")), QStringLiteral("TP"));
    EXPECT_EQ(column(QStringLiteral("Planning_Applications"), key, QStringLiteral("APPLICATION_TYPE")),
              QStringLiteral("HH"));
    EXPECT_EQ(column(QStringLiteral("Planning_Applications"), key, QStringLiteral("RefNo")), QStringLiteral("1"));
    EXPECT_EQ(column(QStringLiteral("Planning_Applications"), key, QStringLiteral("RYEAR")), QStringLiteral("2006"));
    // The checks above compare text and cannot tell the number 1 from the string "1". Joining the
    // three typeof results shows that both numbers are stored as integers and the date as text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(RefNo) || typeof(RYEAR) || typeof(DateReceived) FROM "
                                    "Planning_Applications WHERE AltRef = ?"),
                     {Variant(key)}),
              QStringLiteral("integerintegertext"));
    EXPECT_EQ(sequence("PlanRefNo"), QStringLiteral("1"));
    EXPECT_EQ(sequence("YearDefault"), QStringLiteral("2006"));
    // The creation began its own transaction and has ended it, so the same engine and connection
    // can be used again straight away.
    EXPECT_FALSE(engine->DBConnection()->InTransaction());

    // The next creation draws the next number.
    EXPECT_EQ(create(), QStringLiteral("P/2006/0002"));
    EXPECT_EQ(sequence("PlanRefNo"), QStringLiteral("2"));
}

// The rows depend on one another: the key is composed from a drawn number, and the expression
// contains the foreign key, so both can be worked out only after the fields they name.
TEST_F(RealCreateRecordTest, EveryKindTogetherFillsInOrderSoTheCompositeAndExpressionSeeTheOthers)
{
    useSeed();
    connect(QStringLiteral("TC"), QStringLiteral("Building Notice"));
    // The same question is expected twice because an empty answer is not accepted and the question
    // is put again.
    prompter().expectInputBox(QStringLiteral("Describe the proposed work"), QStringLiteral("Defaults"), {}, QString());
    // The apostrophe is deliberate: it has to arrive in the Description column unchanged.
    prompter().expectInputBox(QStringLiteral("Describe the proposed work"), QStringLiteral("Defaults"), {},
                              QStringLiteral("Garage conversion, owner's own"));
    expectPick(QStringLiteral("Loft conversion"));
    const QString key = create(QStringLiteral("FP/06/0040"));
    // An ASSERT, because every lookup below uses the key to find the record.
    ASSERT_EQ(key, QStringLiteral("BN/06/0042"));
    const QString table = QStringLiteral("Applications");
    EXPECT_EQ(column(table, key, QStringLiteral("ParentRef")), QStringLiteral("FP/06/0040"));
    EXPECT_EQ(column(table, key, QStringLiteral("Description")), QStringLiteral("Garage conversion, owner's own"));
    EXPECT_EQ(column(table, key, QStringLiteral("WorkType")), QStringLiteral("Loft conversion"));
    EXPECT_EQ(column(table, key, QStringLiteral("RefNo")), QStringLiteral("42"));
    EXPECT_EQ(column(table, key, QStringLiteral("APPLICATION_TYPE")), QStringLiteral("BN"));
    // The expression ran with the foreign key in its literal, before this record existed.
    EXPECT_EQ(column(table, key, QStringLiteral("NO_OF_PLOTS")), QStringLiteral("1"));
    // The key shows the same number padded to four digits, 0042, while RefNo and the sequence hold
    // plain 42.
    EXPECT_EQ(sequence("BCRefNo"), QStringLiteral("42"));
    // The typed answer does not stay behind in the engine once the creation is over.
    EXPECT_EQ(engine->PromptAnswer(), QString());
}

TEST_F(RealCreateRecordTest, EachKindAloneGivesItsValue)
{
    struct Case {
        const char* name;
        int kind;
        const char* value;
        const char* foreignKey;
        std::function<void()> answers;
        const char* expected;
    };
    // The kinds are 1 literal, 2 sequence, 3 expression, 4 composite, 5 typed answer, 6 pick list
    // and 7 foreign key. A pick list's value is its prompt and then its items, separated by bars;
    // the 0 before the first item marks a written-out list and is not part of the item, so "0P/1"
    // offers P/1. A composite that names its own field keeps the token as text, since the field
    // has no value yet.
    const Case cases[] = {
        {"literal", 1, "L/1", "", {}, "L/1"},
        {"foreign key", 7, "", "K/7", {}, "K/7"},
        {"typed answer", 5, "Reference?", "",
         [this] {
             prompter().expectInputBox(QStringLiteral("Reference?"), QStringLiteral("Defaults"), {},
                                       QStringLiteral("T/5"));
         },
         "T/5"},
        {"picked item", 6, "Reference|0P/1|P/6|P/9", "", [this] { expectPick(QStringLiteral("P/6")); }, "P/6"},
        {"picked after declining to cancel", 6, "Reference|0P/1|P/6", "",
         [this] {
             // Three showings in order: the list is cancelled, the question whether to cancel is
             // answered No, and the list comes up again, this time with a choice.
             expectPick({});
             expectCancelQuestion(ui::vbNo);
             expectPick(QStringLiteral("P/1"));
         },
         "P/1"},
        {"sequence", 2, "Refs", "", {}, "105"},
        {"expression", 3, "SELECT 'X/' || (40 + 2)", "", {}, "X/42"},
        {"composite", 4, "C/@AltRef@", "", {}, "C/@AltRef@"},
    };
    // With a step of 5 the first draw from 100 gives 105, which is what the sequence case expects.
    database()->Execute(
        QStringLiteral("INSERT INTO qsysSequences (SequenceName, CurrentValue, StepInterval) VALUES ('Refs', 100, 5)"));
    registerApplication(QStringLiteral("BC"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name serves as its record type, so the rows of earlier cases in the same
        // database do not take part.
        const QString type = QString::fromLatin1(c.name);
        addDefault(QStringLiteral("BC"), type, QStringLiteral("AltRef"), c.kind, QString::fromLatin1(c.value));
        // An empty std::function throws when called, and the cases without prompts have one. The
        // answers must be queued before create() shows anything.
        if (c.answers)
            c.answers();
        engine = clsCreateNewRecord::create();
        connect(QStringLiteral("BC"), type);
        EXPECT_EQ(create(QString::fromLatin1(c.foreignKey)), QString::fromLatin1(c.expected));
        EXPECT_EQ(column(QStringLiteral("Applications"), QString::fromLatin1(c.expected), QStringLiteral("AltRef")),
                  QString::fromLatin1(c.expected));
    }
}

// A default's text for a date column is stored as the date it reads as: day first, as this system
// writes dates, and ISO as written; an expression's date (which comes back as a date and becomes
// text in the record) likewise. A text that is no date is refused by the column.
TEST_F(RealCreateRecordTest, DatesReachDateColumnsAsDates)
{
    struct Case {
        const char* name;
        int kind;
        const char* value;
        const char* stored; // null: the creation fails
    };
    // The first text can only be read day first. The second could be read either way: taken month
    // first it would come back as 03/05/2020. The ISO text and the expression both mean 5 March
    // and must come back as 05/03/2020 with their times.
    const Case cases[] = {
        {"day after the twelfth", 1, "31/01/2020", "31/01/2020"},
        {"day and month both possible", 1, "05/03/2020", "05/03/2020"},
        {"ISO with a time", 1, "2020-03-05 14:07:09", "05/03/2020 14:07:09"},
        {"expression", 3, "SELECT datetime('2020-03-05 08:00:00')", "05/03/2020 08:00:00"},
        {"no date", 1, "soon", nullptr},
    };
    registerApplication(QStringLiteral("BC"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString type = QString::fromLatin1(c.name);
        // The key is D/ and the case's index, D/0 to D/4. The subtraction works only because c is
        // a reference into the array; a copy would have an unrelated address.
        const QString key = QStringLiteral("D/") + QString::number(&c - cases);
        addDefault(QStringLiteral("BC"), type, QStringLiteral("AltRef"), 1, key);
        addDefault(QStringLiteral("BC"), type, QStringLiteral("DateReceived"), c.kind, QString::fromLatin1(c.value));
        engine = clsCreateNewRecord::create();
        connect(QStringLiteral("BC"), type);
        if (!c.stored) {
            EXPECT_NE(enginetest::raisedBy([&] { create(); }).number(), 0);
            // The refused date leaves no record behind, although the AltRef value itself was
            // acceptable.
            EXPECT_EQ(column(QStringLiteral("Applications"), key, QStringLiteral("AltRef")), QStringLiteral("<none>"));
            continue;
        }
        EXPECT_EQ(create(), key);
        const auto row = database()->Execute(QStringLiteral("SELECT DateReceived FROM Applications WHERE AltRef = ?"),
                                             {Variant(key)});
        // CStr writes a date day first and leaves out a time of midnight, so the first two cases
        // expect no time and the others do.
        EXPECT_EQ(vb::CStr(row->Fields(0).Value()), QString::fromLatin1(c.stored));
    }
}

// These outcomes are answered as words in place of a key and raise no error, so a caller has to
// compare the result with them before using it as a key.
TEST_F(RealCreateRecordTest, StatusWordsLeaveNothingInsertedAndNoNumberDrawn)
{
    struct Case {
        const char* name;
        const char* appCode;
        const char* connectionExtra;
        const char* foreignKey;
        std::function<void()> answers;
        const char* expected;
    };
    // No pick is queued for the second and third cases because the creation ends before the list
    // is shown. In the third, an empty Roles entry takes away the membership and no grant has been
    // made; the other cases leave Roles out and pass the check.
    const Case cases[] = {
        // The number is drawn before the key lookup finds nothing, and given back.
        {"no key column registered", "XX", "", "FK", [this] { expectPick(QStringLiteral("A")); }, "Err"},
        {"kind 7 without a foreign key", "BC", "", "", {}, "Err"},
        {"neither grant nor membership", "BC", ";Roles=", "FK", {}, "NoPerms"},
        {"pick list cancelled", "BC", "", "FK",
         [this] {
             // Unlike the declined case in the test of single kinds, the question is answered Yes,
             // so the list is not shown again.
             expectPick({});
             expectCancelQuestion(ui::vbYes);
         },
         "False"},
    };
    database()->Execute(QStringLiteral("INSERT INTO qsysSequences (SequenceName, CurrentValue) VALUES ('Refs', 7)"));
    registerApplication(QStringLiteral("BC"));
    // Both applications get the same four rows, so that XX differs from BC only in having no key
    // column registered.
    for (const char* app : {"BC", "XX"}) {
        addDefault(QString::fromLatin1(app), QStringLiteral("T"), QStringLiteral("ParentRef"), 7);
        addDefault(QString::fromLatin1(app), QStringLiteral("T"), QStringLiteral("WorkType"), 6,
                   QStringLiteral("Work|0A|B"));
        addDefault(QString::fromLatin1(app), QStringLiteral("T"), QStringLiteral("RefNo"), 2, QStringLiteral("Refs"));
        addDefault(QString::fromLatin1(app), QStringLiteral("T"), QStringLiteral("AltRef"), 4,
                   QStringLiteral("R/@RefNo@"));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answers)
            c.answers();
        engine = clsCreateNewRecord::create();
        connect(QString::fromLatin1(c.appCode), QStringLiteral("T"), QString::fromLatin1(c.connectionExtra));
        EXPECT_EQ(create(QString::fromLatin1(c.foreignKey)), QString::fromLatin1(c.expected));
        // The cases share one database, so a record or a drawn number left by one of them would
        // also show in the next.
        EXPECT_EQ(rowCount("Applications"), 0);
        EXPECT_EQ(sequence("Refs"), QStringLiteral("7"));
        EXPECT_FALSE(engine->DBConnection()->InTransaction());
    }
}

TEST_F(RealCreateRecordTest, AnInsertGrantOrMembershipPassesThePermissionCheck)
{
    registerApplication(QStringLiteral("BC"));
    addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("AltRef"), 1, QStringLiteral("G/1"));
    // Membership of db_owner is enough by itself: no grant has been written at this point.
    connect(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral(";Roles=db_owner"));
    EXPECT_EQ(create(), QStringLiteral("G/1"));

    engine = clsCreateNewRecord::create();
    addDefault(QStringLiteral("BC"), QStringLiteral("U"), QStringLiteral("AltRef"), 1, QStringLiteral("G/2"));
    connect(QStringLiteral("BC"), QStringLiteral("U"), QStringLiteral(";Roles="));
    // With Roles empty, this row for Applications is what lets the creation through; the same
    // connection text without a grant answers "NoPerms" in the test of the status words. It has to
    // be there before create(), which makes the check.
    engine->DBConnection()->Execute(
        QStringLiteral("INSERT INTO sysprotects (id, uid, action, protecttype) "
                       "SELECT id, 0, 195, 205 FROM sysobjects WHERE name = 'Applications'"));
    EXPECT_EQ(create(), QStringLiteral("G/2"));
    // Without the server kind there is no check at all.
    engine = clsCreateNewRecord::create();
    addDefault(QStringLiteral("BC"), QStringLiteral("V"), QStringLiteral("AltRef"), 1, QStringLiteral("G/3"));
    connect(QStringLiteral("BC"), QStringLiteral("V"), QStringLiteral(";Roles="));
    // Has to follow connect(), which sets the kind to SQLServer and would overwrite an earlier
    // choice.
    engine->setDBType(defaults::Oracle);
    EXPECT_EQ(create(), QStringLiteral("G/3"));
}

TEST_F(RealCreateRecordTest, AKeyColumnWithoutAValueAnswersEmptyWithTheRecordCreated)
{
    registerApplication(QStringLiteral("BC"));
    // Moves the key column from AltRef to SubID, so the answer comes from a column that will hold
    // no value, while AltRef still serves to find the record.
    database()->Execute(QStringLiteral("UPDATE zstblAddToSQL SET UniqueIdentifier = 'SubID'"));
    addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("AltRef"), 1, QStringLiteral("E/1"));
    addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("SubID"), 1, QString());
    // Makes the stored default Null, whatever addDefault wrote for an empty string.
    database()->Execute(QStringLiteral("UPDATE qsysDefaultsMain SET DefaultValue = NULL WHERE FieldName = 'SubID'"));
    connect(QStringLiteral("BC"), QStringLiteral("T"));
    EXPECT_EQ(create(), QString());
    EXPECT_EQ(column(QStringLiteral("Applications"), QStringLiteral("E/1"), QStringLiteral("SubID")),
              QStringLiteral("<null>"));
}

TEST_F(RealCreateRecordTest, ARefusedInsertRollsBackEveryNumberAndRaisesNamingTheLastField)
{
    database()->Execute(QStringLiteral("INSERT INTO qsysSequences (SequenceName, CurrentValue) VALUES ('Refs', 7)"));
    registerApplication(QStringLiteral("BC"));
    addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("AltRef"), 4, QStringLiteral("R/@RefNo@"));
    addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("RefNo"), 2, QStringLiteral("Refs"));
    // The value is too long for its column, so the failure comes at the insert, after the number
    // has been drawn and the composite put together.
    addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("POSTCODE"), 1,
               QStringLiteral("FAR TOO LONG"));
    connect(QStringLiteral("BC"), QStringLiteral("T"));
    // The log checks at the end of this test rely on debug mode.
    engine->setDebugMode(true);
    const vb::Error raised = enginetest::raisedBy([&] { create(); });
    // The error raised does not carry the caught number itself but what creationErrorNumber makes
    // of it, so callers and tests have to convert before comparing.
    EXPECT_EQ(raised.number(), defaults::creationErrorNumber(ado::err::DataOverflow));
    EXPECT_TRUE(raised.source().startsWith(QStringLiteral("qdlDefaults.CreateRecord.")));
    // The insert handles every field in the order the configuration was read.
    auto fields = database()->Execute(QStringLiteral("SELECT FieldName FROM qsysDefaultsMain WHERE AppCode = 'BC' AND "
                                                     "AppDefaultType = 'T'"));
    // Overwritten for each row, so it ends as the field of the last one. The description names the
    // field handled last, which need not be the one whose value was refused.
    QString lastField;
    for (; !fields->Eof(); fields->MoveNext())
        lastField = vb::CStr(fields->Fields(0).Value());
    EXPECT_TRUE(raised.description().endsWith(QStringLiteral(" (") + lastField + u')'))
        << raised.description().toStdString();
    EXPECT_EQ(rowCount("Applications"), 0);
    // The draw had moved the sequence to 8; the rollback takes it back to 7.
    EXPECT_EQ(sequence("Refs"), QStringLiteral("7"));
    EXPECT_FALSE(engine->DBConnection()->InTransaction());
    // The log is read as bytes, so the line ends appear as \r\n and each entry has its quotes. The
    // search stops after the comma, leaving the rest of the error entry unchecked.
    EXPECT_NE(logBytes().find("\"Completing update...\"\r\n\"Error in 'RealCreateRecord', "), std::string::npos);
    // These entries are written after a failure too, so "Committing transaction..." in a trace
    // does not mean that a record was kept.
    EXPECT_NE(logBytes().find("\"No primary key data returned\"\r\n\"Committing transaction...\"\r\n"),
              std::string::npos);
}

TEST_F(RealCreateRecordTest, AMissingConfigurationIsNamedInTheError)
{
    registerApplication(QStringLiteral("BC"));
    addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("AltRef"), 1, QStringLiteral("E/1"));
    // An unknown record type of a known application, and an unknown application.
    const std::pair<QString, QString> cases[] = {{QStringLiteral("BC"), QStringLiteral("Nonesuch")},
                                                 {QStringLiteral("ZZ"), QStringLiteral("T")}};
    // Each pair fails for its own reason: the first application has defaults but none for that
    // type, the second has no rows at all. The error must be the same apart from the names in it.
    for (const auto& [appCode, recordType] : cases) {
        engine = clsCreateNewRecord::create();
        connect(appCode, recordType);
        engine->setDebugMode(true);
        const vb::Error raised = enginetest::raisedBy([&] { create(); });
        EXPECT_EQ(raised.number(), defaults::creationErrorNumber(ado::err::NoCurrentRecord));
        // Compared whole: no field name in brackets follows, because the creation failed before it
        // handled a field.
        EXPECT_EQ(raised.description(),
                  QStringLiteral("No defaults are configured for application code \"%1\" and "
                                 "record type \"%2\" (no row of qsysDefaultsMain has them)")
                      .arg(appCode, recordType));
        // The data layer's error, not any provider's: the database is SQLite.
        EXPECT_EQ(raised.source(), QStringLiteral("qdlDefaults.CreateRecord.ADODB.Recordset"));
        // The log holds the caught number, 3021, while the raised error holds the converted one.
        // The entry follows "Checking security" directly, so the failure comes before any field is
        // filled.
        EXPECT_NE(logBytes().find("\"Checking security\"\r\n\"Error in 'RealCreateRecord', 3021"), std::string::npos);
        EXPECT_FALSE(engine->DBConnection()->InTransaction());
    }
}

TEST_F(RealCreateRecordTest, FailuresOfTheDefaultsTakeTheErrorPath)
{
    // The last two members have defaults, so a case lists them only when the faulty row is not
    // AltRef or the error names another field.
    struct Case {
        const char* name;
        int kind;
        QString value;
        int32_t caught;
        const char* field = "AltRef";
        const char* named = "AltRef"; // the field the description names
    };
    // The first four cases fail while a value is being worked out and name the field they were
    // working on. The last one has a usable value but an unknown column, so it fails only at the
    // insert. In the pick list's value the 1 before SELECT marks a statement that supplies the
    // items, where a 0 marks written-out items.
    const Case cases[] = {
        {"missing sequence", 2, QStringLiteral("NoSuchSequence"), ado::err::NoCurrentRecord},
        {"expression without a row", 3, QStringLiteral("SELECT 1 WHERE 1 = 0"), ado::err::NoCurrentRecord},
        {"literal longer than a field", 1, QString(256, u'x'), static_cast<int32_t>(0x80040E21u)},
        {"unreadable pick list", 6, QStringLiteral("Work|1SELECT Name FROM NoSuchTable"), ado::err::NoSuchTable},
        // The insert names the last field it handled.
        {"not a column of the table", 1, QStringLiteral("x"), ado::err::ErrorsInCommand, "NoSuchColumn", "RefNo"},
    };
    database()->Execute(QStringLiteral("INSERT INTO qsysSequences (SequenceName, CurrentValue) VALUES ('Refs', 7)"));
    registerApplication(QStringLiteral("BC"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString type = QString::fromLatin1(c.name);
        // Each type also draws from Refs, so a failure that comes after the draw has a number to
        // give back.
        addDefault(QStringLiteral("BC"), type, QStringLiteral("RefNo"), 2, QStringLiteral("Refs"));
        addDefault(QStringLiteral("BC"), type, QString::fromLatin1(c.field), c.kind, c.value);
        engine = clsCreateNewRecord::create();
        connect(QStringLiteral("BC"), type);
        const vb::Error raised = enginetest::raisedBy([&] { create(); });
        EXPECT_EQ(raised.number(), defaults::creationErrorNumber(c.caught)) << raised.description().toStdString();
        EXPECT_TRUE(raised.description().endsWith(QStringLiteral(" (%1)").arg(QLatin1String(c.named))))
            << raised.description().toStdString();
        EXPECT_EQ(rowCount("Applications"), 0);
        EXPECT_EQ(sequence("Refs"), QStringLiteral("7"));
        // The answer is emptied on the error path as well as after a successful creation.
        EXPECT_EQ(engine->PromptAnswer(), QString());
    }
}

// A composite whose field value forms the field's token again with the text around it would
// replace for ever; the text overflows and the creation fails like any other.
TEST_F(RealCreateRecordTest, ACompositeThatKeepsFormingItsTokenOverflows)
{
    registerApplication(QStringLiteral("BC"));
    addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("Description"), 1,
               QStringLiteral("Description@@Description"));
    // The token @Description@ is 13 characters and its value 24, so each replacement adds 11. The
    // 14 characters here become "@Description@@Description" (25), which begins with the token
    // again, and then "Description@@Description@Description" (36), which contains it once more,
    // and so on without end.
    addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("AltRef"), 4,
               QStringLiteral("@@Description@"));
    connect(QStringLiteral("BC"), QStringLiteral("T"));
    const vb::Error raised = enginetest::raisedBy([&] { create(); });
    // Number 6 is Visual Basic's Overflow, converted like any other caught error.
    EXPECT_EQ(raised.number(), defaults::creationErrorNumber(6)) << raised.description().toStdString();
    EXPECT_TRUE(raised.description().endsWith(QStringLiteral(" (AltRef)"))) << raised.description().toStdString();
    EXPECT_EQ(rowCount("Applications"), 0);
}

TEST_F(RealCreateRecordTest, AClientTransactionIsJoinedAndEndedByTheClient)
{
    registerApplication(QStringLiteral("BC"));
    addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("AltRef"), 1, QStringLiteral("C/1"));
    connect(QStringLiteral("BC"), QStringLiteral("T"));
    // The engine's own connection, so that the transaction begun on it below is the one
    // CreateRecord finds already open.
    auto db = engine->DBConnection();
    // The rollback has to come first: it leaves the table empty for the second pass. After a
    // commit both records would stay, and the rolled-back pass could not expect an empty table.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        db->BeginTrans();
        db->Execute(QStringLiteral("INSERT INTO Applications (AltRef) VALUES ('CLIENT/1')"));
        // The key is returned although nothing has been committed, so here it is valid only if the
        // client goes on to commit.
        EXPECT_EQ(create(), QStringLiteral("C/1"));
        // Still the client's: nothing is visible outside it until the client ends it.
        ASSERT_TRUE(db->InTransaction());
        // Counted through the other connection, which does not see the two records that wait in
        // the client's transaction.
        EXPECT_EQ(rowCount("Applications"), 0);
        if (commit)
            db->CommitTrans();
        else
            db->RollbackTrans();
        // The inner ORDER BY fixes the order of the joined text, C/1 before CLIENT/1 because the
        // slash sorts before L. Without rows group_concat gives Null, which ifnull turns into an
        // empty string.
        EXPECT_EQ(scalar(QStringLiteral("SELECT ifnull(group_concat(AltRef, ','), '') FROM (SELECT AltRef FROM "
                                        "Applications ORDER BY AltRef)")),
                  commit ? QStringLiteral("C/1,CLIENT/1") : QString());
    }
}

// The answer has to act as one text value wherever its token stands in the statement, within
// quotes or without them.
TEST_F(RealCreateRecordTest, ATypedAnswerCannotChangeAnExpressionStatement)
{
    registerApplication(QStringLiteral("BC"));
    addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("Description"), 5, QStringLiteral("Answer?"));
    addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("AltRef"), 1, QStringLiteral("I/1"));
    // The answer inside a literal and outside one.
    addDefault(
        QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("SubID"), 3,
        QStringLiteral(
            "SELECT '[@Description@]' || (SELECT COUNT(*) FROM qsysSequences WHERE CurrentValue = @Description@)"));
    // Read as SQL, this would make the condition true for every row, close the subquery and begin
    // a second statement; the ending would hide what follows.
    const QString attack = QStringLiteral("0 OR 1=1); DROP TABLE qsysSequences; --'");
    prompter().expectInputBox(QStringLiteral("Answer?"), QStringLiteral("Defaults"), {}, attack);
    // One row with the value 7 makes the count telling: taken as text the answer matches no row
    // and gives 0, whereas a condition of 1=1 would give 1.
    database()->Execute(QStringLiteral("INSERT INTO qsysSequences (SequenceName, CurrentValue) VALUES ('Refs', 7)"));
    connect(QStringLiteral("BC"), QStringLiteral("T"));
    EXPECT_EQ(create(), QStringLiteral("I/1"));
    // Between the brackets stands the answer, character for character, and after them the count of
    // 0.
    EXPECT_EQ(column(QStringLiteral("Applications"), QStringLiteral("I/1"), QStringLiteral("SubID")),
              QStringLiteral("[") + attack + QStringLiteral("]0"));
    // Reading the sequence also shows that its table is still there.
    EXPECT_EQ(sequence("Refs"), QStringLiteral("7"));
}

TEST_F(RealCreateRecordTest, TheTraceOfACreationWithEveryKindIsExact)
{
    useSeed();
    // RefNo and COUNCIL draw from the same sequence, so the key shows the order of the draws:
    // COUNCIL has 42 and RefNo 43, although RefNo's row is added first. The digits after a token
    // are its number format, so 43 with 0000 becomes 0043 and 42 with 99 stays 42, which gives
    // T/0043/42.
    const struct {
        const char* field;
        int kind;
        const char* value;
    } rows[] = {
        {"AppCode", 1, "TC"},
        {"ParentRef", 7, ""},
        {"Description", 5, "Describe the work"},
        {"WorkType", 6, "Type of work|0Alteration|Extension"},
        {"RefNo", 2, "BCRefNo"},
        {"COUNCIL", 2, "BCRefNo"},
        {"NO_OF_PLOTS", 3, "SELECT COUNT(*) + 1 FROM Applications WHERE ParentRef = '@ParentRef@'"},
        {"AltRef", 4, "T/@RefNo@0000/@COUNCIL@99"},
    };
    for (const auto& row : rows)
        addDefault(QStringLiteral("TC"), QStringLiteral("Traced"), QString::fromLatin1(row.field), row.kind,
                   QString::fromLatin1(row.value));
    connect(QStringLiteral("TC"), QStringLiteral("Traced"));
    // Set before create(), so that the trace covers the creation from its first entry.
    engine->setDebugMode(true);
    prompter().expectInputBox(QStringLiteral("Describe the work"), QStringLiteral("Defaults"), {},
                              QStringLiteral("Porch"));
    expectPick(QStringLiteral("Extension"));
    EXPECT_EQ(create(QStringLiteral("FP/06/0041")), QStringLiteral("T/0043/42"));

    // Both files are read as bytes, so line ends count too. A change to the wording or order of
    // the engine's trace entries needs the same change in this data file.
    std::ifstream in(sourceDir() / "tests" / "engine" / "data" / "TracedCreation.txt", std::ios::binary);
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(logBytes(), expected.str());
}

} // namespace
