/*
 * Runs whole record creations through the engine object, mostly by member name as a late-bound
 * caller would, and checks the answer, the raised error and the trace file. A creation settles the
 * record type first, from the default type or by a modal prompt, then works in a transaction and
 * answers "False" on cancel or "Err" when no key comes back. The prompt blocks the call, so a test
 * must queue its script before calling CreateRecord; checks on the state during a creation sit
 * inside that script. Failures are compared through creationErrorNumber, which maps the underlying
 * error number to the raised one.
 */
#include "EngineTest.h"

#include "defaults/engine/CreationError.h"
#include "defaults/engine/basMain.h"
#include "defaults/engine/clsCreateNewRecord.h"
#include "defaults/engine/fdlgCreatingRecord.h"

#include "platform/ado/Connection.h"
#include "platform/vb/Conversions.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace {

using com::CallKind;
using defaults::clsCreateNewRecord;
using vb::Variant;

// Holds one engine per test. The engine starts without an open connection, and some tests rely on
// that to provoke error 3709; the others call connect() or open a connection themselves.
class clsCreateNewRecordTest : public enginetest::EngineTest {
protected:
    clsCreateNewRecordTest() : engine(clsCreateNewRecord::create()) { }

    // The engine as the listener sets it up, on the test's database.
    void connect()
    {
        let("AppCode", Variant("BC"));
        let("DBType", Variant(int32_t{1}));
        let("DBOwner", Variant("dbo"));
        database(); // the schema
        // Reading the property creates the connection and the engine keeps it, so opening the
        // object received here opens the engine's own connection. No PropertySet is needed
        // afterwards.
        auto connection = std::dynamic_pointer_cast<ado::Connection>(
            engine->invoke(QStringLiteral("DBConnection"), CallKind::PropertyGet).objectValue());
        connection->Open(connectionString());
    }
    void let(const char* name, Variant value)
    {
        // A property let passes its new value as the sole entry of the argument list.
        std::vector<Variant> args{std::move(value)};
        engine->invoke(QString::fromLatin1(name), CallKind::PropertyLet, args);
    }
    QString createRecord()
    {
        std::vector<Variant> none;
        // CStr turns the answer into text, so the tests compare with "False" and "Err" whatever
        // kind the Variant has.
        return vb::CStr(engine->invoke(QStringLiteral("CreateRecord"), CallKind::Method, none));
    }
    // The next showing of the record-type prompt runs the script on its list.
    void expectPrompt(std::function<void(QListWidget&, ui::Form&)> script)
    {
        // Only queues the script; it runs later, inside createRecord(). It is captured by value
        // because the parameter is gone by then.
        modals().expect(QStringLiteral("frmPromptForRecordType"), [this, script](ui::Form& form) {
            script(*find<QListWidget>(form, QStringLiteral("lstRecordTypes")), form);
        });
    }
    static QStringList items(const QListWidget& list)
    {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i)
            texts << list.item(i)->text();
        return texts;
    }
    static void click(ui::Form& form, const char* button) { find<QPushButton>(form, QLatin1String(button))->click(); }
    // Builds the expected bytes of a trace: one quoted record per line, ended by CR LF.
    static std::string records(std::initializer_list<const char*> lines)
    {
        std::string bytes;
        for (const char* line : lines)
            bytes += std::string("\"") + line + "\"\r\n";
        return bytes;
    }

    std::shared_ptr<clsCreateNewRecord> engine;
};

TEST_F(clsCreateNewRecordTest, PropertiesAreStoredAndReadByNameInAnyCase)
{
    struct Case {
        const char* name;
        Variant value;
    };
    // Names are given in mixed case on purpose, and the kinds cover text, a 32-bit integer and a
    // Boolean, since the value must come back equal as a Variant.
    const Case cases[] = {{"AppCode", "BC"},  {"appdefaulttype", "Full"}, {"DATABASENAME", "Planning"},
                          {"DBOwner", "dbo"}, {"DefaultType", "Outline"}, {"DBType", int32_t{2}},
                          {"DebugMode", true}};
    for (const Case& c : cases) {
        let(c.name, c.value);
        EXPECT_EQ(engine->invoke(QString::fromLatin1(c.name), CallKind::PropertyGet), c.value) << c.name;
    }
    EXPECT_EQ(engine->AppDefaultType(), QStringLiteral("Full"));
    // Friend members are not on the interface.
    EXPECT_EQ(enginetest::raisedBy([&] {
                  // 438 is the VB error for an object that does not support the property or
                  // method. The C++ setter and getter still exist; only the call by name is
                  // refused.
                  engine->invoke(QStringLiteral("SelectedRecordType"), CallKind::PropertyGet);
              }).number(),
              438);
}

TEST_F(clsCreateNewRecordTest, DBConnectionHandsOutAndHoldsANewClosedConnectionUntilOneIsSet)
{
    const Variant first = engine->invoke(QStringLiteral("DBConnection"), CallKind::PropertyGet);
    ASSERT_TRUE(first.isObject());
    auto connection = std::dynamic_pointer_cast<ado::Connection>(first.objectValue());
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->State(), 0);
    // The second read must give the same object, otherwise a caller who opens the first one would
    // leave the engine with a closed connection.
    EXPECT_EQ(engine->invoke(QStringLiteral("DBConnection"), CallKind::PropertyGet), first);

    auto own = ado::Connection::create();
    std::vector<Variant> value{Variant(own)};
    engine->invoke(QStringLiteral("DBConnection"), CallKind::PropertySet, value);
    EXPECT_EQ(engine->DBConnection(), own);
    // Setting Nothing drops the held connection, and the next read hands out a new one instead of
    // a null pointer.
    std::vector<Variant> nothing{Variant::nothing()};
    engine->invoke(QStringLiteral("DBConnection"), CallKind::PropertySet, nothing);
    EXPECT_NE(engine->DBConnection(), own);
    std::vector<Variant> text{Variant("Provider=SQLite")};
    // 13 is the VB type mismatch: a connection string is not accepted in place of a connection
    // object.
    EXPECT_EQ(enginetest::raisedBy([&] {
                  engine->invoke(QStringLiteral("DBConnection"), CallKind::PropertySet, text);
              }).number(),
              13);
}

TEST_F(clsCreateNewRecordTest, FriendAnswersFollowTheirRules)
{
    engine->setAppDefaultType(QStringLiteral("Full"));
    engine->setSelectedRecordType(QStringLiteral("0000"));
    EXPECT_EQ(engine->AppDefaultType(), QStringLiteral("Full"));
    // An empty selected record type blanks the answer of AppDefaultType, although "Full" was
    // stored in it before.
    engine->setSelectedRecordType({});
    EXPECT_EQ(engine->AppDefaultType(), QString());
    // Cancel is recognised in any mix of case and stored in one spelling, so later code can
    // compare with "Cancel" directly.
    engine->setPromptAnswer(QStringLiteral("cAnCeL"));
    EXPECT_EQ(engine->PromptAnswer(), QStringLiteral("Cancel"));
}

TEST_F(clsCreateNewRecordTest, CancelledRecordTypePromptAnswersFalseAndTracesEveryStepInOneWrite)
{
    connect();
    // "Full" has two rows for BC but must be listed once, and the XX row must not appear, as it
    // belongs to another application code.
    addDefault(QStringLiteral("BC"), QStringLiteral("Full"), QStringLiteral("AppCode"), 1, QStringLiteral("BC"));
    addDefault(QStringLiteral("BC"), QStringLiteral("Outline"), QStringLiteral("AppCode"), 1, QStringLiteral("BC"));
    addDefault(QStringLiteral("BC"), QStringLiteral("Full"), QStringLiteral("AltRef"), 4, QStringLiteral("@AppCode@"));
    addDefault(QStringLiteral("XX"), QStringLiteral("Other"), QStringLiteral("AltRef"), 1, QStringLiteral("X"));
    std::ofstream(logFile()) << "an old trace";
    engine->setDebugMode(true);

    expectPrompt([this](QListWidget& list, ui::Form& form) {
        // Sorted here because the test does not depend on the order in which the prompt lists the
        // types.
        QStringList types = items(list);
        types.sort();
        EXPECT_EQ(types, (QStringList{"Full", "Outline"}));
        // The old trace was moved aside; the creation's own lines wait for its end.
        EXPECT_FALSE(std::filesystem::exists(logFile()));
        // The progress dialog is up behind the prompt; its Cancel and Esc change nothing.
        auto& progress = defaults::fdlgCreatingRecord::Default();
        EXPECT_TRUE(progress.isVisible());
        EXPECT_EQ(progress.Caption(), QStringLiteral("Creating Record..."));
        // A creation cannot be stopped from the progress dialog; only the prompt's own Cancel,
        // clicked last, ends it.
        click(progress, "cmdCancel");
        QTest::keyClick(&progress, Qt::Key_Escape);
        EXPECT_TRUE(progress.isLoaded());
        click(form, "cmdCancel");
    });
    EXPECT_EQ(createRecord(), QStringLiteral("False"));
    // Debug mode lasts for one creation: it was set to true above and is off again once the call
    // returns.
    EXPECT_FALSE(engine->DebugMode());
    EXPECT_FALSE(defaults::fdlgCreatingRecord::Default().isLoaded());
    // The whole file is compared, so an extra, missing or reordered step fails. A cancelled
    // creation still passes through the commit, and the "Running Create Record" line comes after
    // it.
    EXPECT_EQ(logBytes(),
              records({"Reading in optionl Foreign Key", "Showing the progress form (Access 2000/VB Applications only)",
                       "Getting user selection for Application Type", "Opening details of available record types",
                       "Populating list", "Showing Application Type list (modal)", "User selection returned",
                       "Getting user selection was 'Cancel'", "Committing transaction...", "Transaction committed",
                       "Running Create Record (getting new Primary key)"}));
}

TEST_F(clsCreateNewRecordTest, OkWithoutAChoiceAsksAgainWithTheListReadAgain)
{
    connect();
    // The lower-case "bc" row must be found for the application code "BC", so the match ignores
    // case.
    addDefault(QStringLiteral("bc"), QStringLiteral("Full"), QStringLiteral("AppCode"), 1, QStringLiteral("BC"));
    engine->setDebugMode(true);
    expectPrompt([this](QListWidget& list, ui::Form& form) {
        EXPECT_EQ(items(list), QStringList{"Full"});
        // Added while the prompt is open. The list of the second showing can only count two
        // entries if the types are read from the database again.
        addDefault(QStringLiteral("BC"), QStringLiteral("Outline"), QStringLiteral("AppCode"), 1, QStringLiteral("BC"));
        click(form, "cmdOK");
    });
    // Queued before the creation starts, because both showings happen within the single
    // createRecord() call below.
    expectPrompt([](QListWidget& list, ui::Form& form) {
        EXPECT_EQ(list.count(), 2);
        list.setCurrentItem(list.findItems(QStringLiteral("Outline"), Qt::MatchExactly).value(0));
        click(form, "cmdOK");
    });
    // The application has no key column registered, so nothing is created.
    EXPECT_EQ(createRecord(), QStringLiteral("Err"));
    // The choice from the second showing has become the application's default type.
    EXPECT_EQ(engine->AppDefaultType(), QStringLiteral("Outline"));
    EXPECT_NE(logBytes().find("\"Application Type 'Outline' selected\"\r\n"), std::string::npos);
    // Without key data the creation still goes on to commit its transaction; "Err" is an answer
    // here, not a raised error.
    EXPECT_NE(logBytes().find("\"No primary key data returned\"\r\n\"Committing transaction...\"\r\n"),
              std::string::npos);

    // The record type is kept, so the next creation does not ask.
    EXPECT_EQ(createRecord(), QStringLiteral("Err"));
}

TEST_F(clsCreateNewRecordTest, DefaultTypeWinsWithoutReadingTheListAndTheTraceIsDeletedEvenWhenOff)
{
    std::ofstream(logFile()) << "an old trace";
    // The two types differ so that the check after the call can tell which one won: AppDefaultType
    // must end as "Outline".
    engine->setAppDefaultType(QStringLiteral("Full"));
    engine->setDefaultType(QStringLiteral("Outline"));
    // No prompt, so the list of record types is never read: the first use of the unopened
    // connection is the transaction.
    EXPECT_EQ(enginetest::raisedBy([&] { createRecord(); }).number(), defaults::creationErrorNumber(3709));
    EXPECT_EQ(engine->AppDefaultType(), QStringLiteral("Outline"));
    // Debug mode was never turned on in this test, yet the old trace has to be gone.
    EXPECT_FALSE(std::filesystem::exists(logFile()));
}

TEST_F(clsCreateNewRecordTest, AFailureIsRaisedByTheConventionAfterTheDialogClosedAndTraced)
{
    // The connection was never opened: reading the record types fails.
    engine->setDebugMode(true);
    const vb::Error raised = enginetest::raisedBy([&] { createRecord(); });
    EXPECT_EQ(raised.number(), defaults::creationErrorNumber(3709));
    // The source goes on after "CreateRecord." when a step inside the creation failed. The refusal
    // of a second creation uses the bare name without the final dot.
    EXPECT_TRUE(raised.source().startsWith(QStringLiteral("qdlDefaults.CreateRecord.")));
    EXPECT_FALSE(raised.description().isEmpty());
    EXPECT_FALSE(defaults::fdlgCreatingRecord::Default().isLoaded());
    // The error is both raised and kept on the object, so a caller can still read it after the
    // call.
    EXPECT_EQ(engine->StoredError().number(), raised.number());
    // The trace carries the plain number 3709, not the mapped one that is raised. Number and
    // description form one quoted record with a line break inside it.
    const std::string errorRecord =
        "\"Error in 'RealCreateRecord', 3709\r\n" + raised.description().toStdString() + "\"\r\n";
    // The error must directly follow the step that failed, and the missing key is noted directly
    // after it.
    EXPECT_NE(logBytes().find("\"Opening details of available record types\"\r\n" + errorRecord
                              + "\"No primary key data returned\"\r\n"),
              std::string::npos)
        << logBytes();

    // The next call starts with the stored error cleared.
    connect();
    addDefault(QStringLiteral("BC"), QStringLiteral("Full"), QStringLiteral("AltRef"), 1, QStringLiteral("F/1"));
    // With a default type there is no prompt, so none is queued for this second call.
    engine->setDefaultType(QStringLiteral("Full"));
    EXPECT_EQ(createRecord(), QStringLiteral("Err"));
    EXPECT_EQ(engine->StoredError().number(), 0);
}

TEST_F(clsCreateNewRecordTest, ANullRecordTypeTakesTheErrorPath)
{
    connect();
    // The table is rebuilt with a plain TEXT column so that it accepts a Null record type.
    database()->Execute(QStringLiteral("DROP TABLE qsysDefaultsMain"));
    database()->Execute(QStringLiteral("CREATE TABLE qsysDefaultsMain (AppCode TEXT, AppDefaultType TEXT)"));
    database()->Execute(QStringLiteral("INSERT INTO qsysDefaultsMain VALUES ('BC', NULL)"));
    // 94 is the VB error for invalid use of Null. It arises while the list is filled, so the
    // prompt is never shown and no script is queued.
    EXPECT_EQ(enginetest::raisedBy([&] { createRecord(); }).number(), defaults::creationErrorNumber(94));
}

TEST_F(clsCreateNewRecordTest, ASecondCreationOnTheSameThreadIsRefusedWhileOneRuns)
{
    connect();
    addDefault(QStringLiteral("BC"), QStringLiteral("Full"), QStringLiteral("AppCode"), 1, QStringLiteral("BC"));
    auto second = std::make_shared<clsCreateNewRecord>();
    // The default type keeps the second object from prompting, so the refusal cannot be confused
    // with a nested prompt.
    second->setDefaultType(QStringLiteral("Full"));
    expectPrompt([&](QListWidget&, ui::Form& form) {
        // Runs inside the modal prompt, while the first CreateRecord is still on the call stack of
        // this thread.
        const vb::Error refused = enginetest::raisedBy([&] { second->CreateRecord(); });
        EXPECT_EQ(refused.number(), defaults::creationErrorNumber(5));
        EXPECT_EQ(refused.source(), QStringLiteral("qdlDefaults.CreateRecord"));
        // The refused call must leave the running engine as the current object.
        EXPECT_EQ(defaults::basMain::CurrentObject(), engine);
        click(form, "cmdCancel");
    });
    EXPECT_EQ(createRecord(), QStringLiteral("False"));
    // Once it has ended, the other object may create (and fails on its unopened connection).
    EXPECT_EQ(enginetest::raisedBy([&] { second->CreateRecord(); }).number(), defaults::creationErrorNumber(3709));
}

TEST_F(clsCreateNewRecordTest, EachObjectRaisesItsOwnStoredError)
{
    auto other = clsCreateNewRecord::create();
    other->setDefaultType(QStringLiteral("Full"));
    other->setAppCode(QStringLiteral("BC"));
    addDefault(QStringLiteral("BC"), QStringLiteral("Full"), QStringLiteral("AltRef"), 1, QStringLiteral("F/1"));
    other->DBConnection()->Open(connectionString());
    // Fails first on purpose: the other object's creation then runs without error and must neither
    // clear nor replace the error kept here.
    EXPECT_EQ(enginetest::raisedBy([&] { engine->CreateRecord(); }).number(), defaults::creationErrorNumber(3709));
    EXPECT_EQ(other->CreateRecord(), QStringLiteral("Err"));
    EXPECT_EQ(other->StoredError().number(), 0);
    EXPECT_EQ(engine->StoredError().number(), defaults::creationErrorNumber(3709));
}

} // namespace
