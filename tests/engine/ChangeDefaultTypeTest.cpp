// Changes of a stored record's type against SQLite databases made from db/: the fields that
// differ re-evaluated, composites recomputed, the key and the links moved, and every way out
// short of the end leaving record, numbers and links as they were.
#include "EngineTest.h"
#include "tests/fixtures/ado/SampleDatabase.h"
#include "tests/fixtures/ado/SqlServerDouble.h"

#include "defaults/engine/CreationError.h"
#include "defaults/engine/CreationQueries.h"
#include "defaults/engine/clsCreateNewRecord.h"
#include "defaults/engine/fdlgCreatingRecord.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Form.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Conversions.h"

#include <QListWidget>
#include <QPushButton>

#include <optional>

namespace {

using defaults::clsCreateNewRecord;
using defaults::fdlgCreatingRecord;
using vb::Variant;

const QString FullPlans = QStringLiteral("Full Plans");
const QString BuildingNotice = QStringLiteral("Building Notice");
// The seeded record that the changes start from. Its key is a composite of type, year and number,
// so a move to Building Notice is expected to give BN/06/0040.
const QString Record = QStringLiteral("FP/06/0040");

// Two connections are at work: the engine changes data through its own DBConnection(), while the
// helpers read and prepare data through database(). The helpers therefore see only what the engine
// has committed, which the transaction test depends on.
class ChangeDefaultTypeTest : public enginetest::EngineTest {
protected:
    // The seed is chosen in the constructor, before any test asks for the database.
    ChangeDefaultTypeTest() : engine(clsCreateNewRecord::create()) { useSeed(); }

    void connect()
    {
        // The result isn't needed here; the call comes before the engine opens its own connection
        // to the same database.
        database();
        engine->setAppCode(QStringLiteral("TC"));
        engine->setDBType(defaults::SQLServer);
        engine->setDBOwner(QStringLiteral("dbo"));
        engine->DBConnection()->Open(connectionString());
    }
    // Runs one change of the seeded record. The arguments are copied into local variables because
    // ChangeDefaultType takes variables it can refer to, and the source code and reference are the
    // same for every call made through here.
    QString change(const QString& destType, const QString& destCode, const QString& foreignKey = {},
                   const QString& sourceType = FullPlans)
    {
        QString source = sourceType, sourceCode = QStringLiteral("TC"), sourceRef = Record, dest = destType,
                code = destCode, foreign = foreignKey;
        // A marker, not a valid key. A successful change overwrites it with the new key, so a test
        // that still finds it knows that the engine left the output alone.
        destRef = QStringLiteral("unchanged");
        return engine->ChangeDefaultType(source, sourceCode, sourceRef, dest, code, destRef, foreign);
    }
    QString scalar(const QString& sql, const std::vector<Variant>& parameters = {})
    {
        return quorvane::test::SampleDatabase::scalarText(*database(), sql, parameters);
    }
    QString column(const QString& altRef, const QString& name)
    {
        return scalar(QStringLiteral("SELECT \"%1\" FROM Applications WHERE AltRef = ?").arg(name), {Variant(altRef)});
    }
    QString sequence(const char* name)
    {
        return scalar(QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = ?"),
                      {Variant(QString::fromLatin1(name))});
    }
    // Every link, one line each: code1 ref1 code2 ref2.
    QString links()
    {
        QString all;
        // The order of insertion keeps the seed's link first and links added by a test after it,
        // so the expected text can be written out as fixed lines.
        auto rows = database()->Execute(QStringLiteral("SELECT ApplicationCode1, AltRef1, ApplicationCode2, AltRef2 "
                                                       "FROM AssociatedApps ORDER BY rowid"));
        for (; !rows->Eof(); rows->MoveNext()) {
            for (int i = 0; i < 4; ++i) {
                // A missing code has to stay visible: a link side without a code isn't moved, and
                // an empty text would hide the difference.
                const Variant value = rows->Fields(i).Value();
                all += (value.isNull() ? QStringLiteral("<null>") : vb::CStr(value)) + (i < 3 ? u' ' : u'\n');
            }
        }
        return all;
    }
    // The stored record, numbers and links, to show that nothing moved.
    QString everything()
    {
        // One text compared before and after an attempt. It covers every column of every
        // application record, every link, and the two sequences the tests draw from; a test that
        // uses another sequence has to add it here.
        QString all = links();
        auto rows = database()->Execute(QStringLiteral("SELECT * FROM Applications ORDER BY AltRef"));
        for (; !rows->Eof(); rows->MoveNext())
            for (int i = 0; i < rows->Fields().Count(); ++i)
                all += vb::CStr(Variant(rows->Fields(i).Value().isNull() ? Variant(QStringLiteral("<null>"))
                                                                         : rows->Fields(i).Value()))
                    + u'|';
        return all + sequence("BCRefNo") + u'|' + sequence("PlanRefNo");
    }
    void addLink(const QString& code1, const QString& ref1, const QString& code2, const QString& ref2)
    {
        database()->Execute(QStringLiteral("INSERT INTO AssociatedApps (DescriptionOfLink, ApplicationCode1, AltRef1, "
                                           "ApplicationCode2, AltRef2) VALUES ('link', ?, ?, ?, ?)"),
                            {Variant(code1), Variant(ref1), Variant(code2), Variant(ref2)});
    }
    // Must be called before the change, since the handler runs while the change waits for its pick
    // list. An empty item presses Cancel; anything else is selected by its exact text and
    // confirmed. The optional callback runs while the list is open, before it is answered.
    void expectPick(const QString& item, std::function<void()> meanwhile = {})
    {
        // The item and the callback are captured by value because the handler runs after this
        // function has returned.
        modals().expect(QStringLiteral("fdlgCreateSelect"), [this, item, meanwhile](ui::Form& form) {
            if (meanwhile)
                meanwhile();
            auto* list = find<QListWidget>(form, QStringLiteral("lstSelectMe"));
            if (item.isEmpty()) {
                find<QPushButton>(form, QStringLiteral("cmdCancel"))->click();
                return;
            }
            // When no entry has this text, value(0) is a null pointer and the list is confirmed
            // with nothing selected.
            list->setCurrentItem(list->findItems(item, Qt::MatchExactly).value(0));
            find<QPushButton>(form, QStringLiteral("cmdOK"))->click();
        });
    }

    std::shared_ptr<clsCreateNewRecord> engine;
    QString destRef;
};

TEST_F(ChangeDefaultTypeTest, ARecordMovesToAnotherTypeOfItsApplicationWithItsKeyAndLinks)
{
    connect();
    // Names the record on its second side, together with a code. The seed's link names it on the
    // first side, so both sides of the link table are exercised.
    addLink(QStringLiteral("TX"), QStringLiteral("X/1"), QStringLiteral("TC"), Record);
    const QString key = change(BuildingNotice, QStringLiteral("TC"));

    EXPECT_EQ(key, QStringLiteral("BN/06/0040"));
    EXPECT_EQ(destRef, key);
    EXPECT_EQ(column(key, QStringLiteral("APPLICATION_TYPE")), QStringLiteral("BN"));
    EXPECT_EQ(column(key, QStringLiteral("RefNo")), QStringLiteral("40")); // same sequence: not drawn again
    EXPECT_EQ(column(key, QStringLiteral("Description")), QStringLiteral("Two storey side extension"));
    // The old key finds nothing: the stored row itself was moved to the new key, not copied.
    EXPECT_EQ(column(Record, QStringLiteral("AltRef")), QStringLiteral("<none>"));
    EXPECT_EQ(sequence("BCRefNo"), QStringLiteral("41"));
    // The seed's link has no code on its second side, which therefore keeps the old reference.
    EXPECT_EQ(links(), QStringLiteral("TC BN/06/0040 <null> FP/06/0040\nTX X/1 TC BN/06/0040\n"));
    // The engine is left on the destination type, so calls that follow on the same object work
    // with that type.
    EXPECT_EQ(engine->DefaultType(), BuildingNotice);
    EXPECT_EQ(engine->AppDefaultType(), BuildingNotice);
}

// On SQL Server the driver names no base table for the record read: the change writes it back
// to the table it was read from, named with the engine's owner.
TEST_F(ChangeDefaultTypeTest, WithoutBaseTablesFromTheDriverTheRecordIsWrittenToTheOwnersTable)
{
    // The checking connection is asked for before the double is set up, and the engine's
    // connection is opened after it. The double has to stay in scope until its recorded statements
    // have been read.
    database();
    quorvane::test::SqlServerDouble server;
    connect();
    const QString key = change(BuildingNotice, QStringLiteral("TC"));
    EXPECT_EQ(key, QStringLiteral("BN/06/0040"));
    EXPECT_EQ(column(key, QStringLiteral("APPLICATION_TYPE")), QStringLiteral("BN"));
    EXPECT_EQ(column(Record, QStringLiteral("AltRef")), QStringLiteral("<none>"));
    const QStringList updates = server.sentStartingWith(QStringLiteral("UPDATE [dbo].[Applications] SET "));
    // Without this check the loop below would also pass if no update had been sent at all.
    EXPECT_FALSE(updates.isEmpty()) << server.sent().join(u'\n').toStdString();
    for (const QString& statement : server.sent())
        EXPECT_FALSE(statement.startsWith(QStringLiteral("UPDATE [Applications]"))) << statement.toStdString();
}

TEST_F(ChangeDefaultTypeTest, EveryKindThatDiffersIsReEvaluatedOverTheStoredRowWhenMovingToAnotherApplication)
{
    connect();
    const QString tx = QStringLiteral("TX");
    const QString extra = QStringLiteral("Extension Works");
    // The source type gains configuration for the fields the destination sets differently.
    addDefault(QStringLiteral("TC"), FullPlans, QStringLiteral("WorkType"), 1, QStringLiteral("Extension"));
    // The values given to the source only have to differ from the destination's; the results below
    // all come from the destination's configuration. A field with the same configuration on both
    // sides keeps its stored value, as RefNo does in a move to Building Notice.
    addDefault(QStringLiteral("TC"), FullPlans, QStringLiteral("Description"), 1, QStringLiteral("x"));
    addDefault(QStringLiteral("TC"), FullPlans, QStringLiteral("NO_OF_PLOTS"), 1, QStringLiteral("1"));
    addDefault(QStringLiteral("TC"), FullPlans, QStringLiteral("ParentRef"), 1, QStringLiteral("x"));
    // The number after the field name is the kind of default. Here 1 is a fixed value, 2 a draw
    // from a sequence, 3 a query, 4 a composite of tokens, 5 a question to the user, 6 a pick list
    // and 7 the foreign key handed in by the caller.
    addDefault(tx, extra, QStringLiteral("AppCode"), 1, tx);
    addDefault(tx, extra, QStringLiteral("APPLICATION_TYPE"), 1, QStringLiteral("XW"));
    addDefault(tx, extra, QStringLiteral("ParentRef"), 7);
    addDefault(tx, extra, QStringLiteral("Description"), 5, QStringLiteral("What is built?"));
    addDefault(tx, extra, QStringLiteral("WorkType"), 6, QStringLiteral("Work|0Loft|Porch"));
    addDefault(tx, extra, QStringLiteral("RefNo"), 2, QStringLiteral("PlanRefNo"));
    // Sees the number drawn just before and the fields set by the kinds before it.
    addDefault(tx, extra, QStringLiteral("NO_OF_PLOTS"), 3,
               QStringLiteral("SELECT @RefNo@ + 10 + length('@WorkType@')"));
    // Built from new and stored values together: the type XW and the number 1 have just been set,
    // while the postcode comes from the stored row. The zeros after the number's token are its
    // format, so 1 becomes 0001 and the key is XW/0001/TN1 4AB.
    addDefault(tx, extra, QStringLiteral("AltRef"), 4, QStringLiteral("@APPLICATION_TYPE@/@RefNo@0000/@POSTCODE@"));
    addLink(tx, QStringLiteral("X/1"), QStringLiteral("TC"), Record);
    // The answers to the question and to the list are set up before the change starts, because it
    // doesn't return until both have been given.
    prompter().expectInputBox(QStringLiteral("What is built?"), QStringLiteral("Defaults"), {},
                              QStringLiteral("A porch"));
    expectPick(QStringLiteral("Porch"));

    const QString key = change(extra, tx, QStringLiteral("PARENT/1"));

    EXPECT_EQ(key, QStringLiteral("XW/0001/TN1 4AB"));
    EXPECT_EQ(column(key, QStringLiteral("AppCode")), tx);
    EXPECT_EQ(column(key, QStringLiteral("ParentRef")), QStringLiteral("PARENT/1"));
    EXPECT_EQ(column(key, QStringLiteral("Description")), QStringLiteral("A porch"));
    EXPECT_EQ(column(key, QStringLiteral("WorkType")), QStringLiteral("Porch"));
    EXPECT_EQ(column(key, QStringLiteral("RefNo")), QStringLiteral("1"));
    // The query sees the new number 1 and the new work type "Porch": 1 + 10 + 5 letters = 16.
    // Evaluated before those two fields, it would give another number.
    EXPECT_EQ(column(key, QStringLiteral("NO_OF_PLOTS")), QStringLiteral("16"));
    EXPECT_EQ(column(key, QStringLiteral("RYEAR")), QStringLiteral("2006")); // configured by the source only
    EXPECT_EQ(sequence("PlanRefNo"), QStringLiteral("1"));
    // Moving to another application changes the code of a link side along with its reference. Both
    // %1 places take the same key, and the side without a code again keeps the old reference.
    EXPECT_EQ(links(), QStringLiteral("TX %1 <null> FP/06/0040\nTX X/1 TX %1\n").arg(key));
}

struct ExitCase {
    const char* name;
    // A value is what the change must return, and an empty text is such a value. Only an unset one
    // means that an error must be raised.
    std::optional<QString> result; // nothing: the change fails
    // 0 accepts an error of any number.
    int32_t number; // of the failure, when one is expected
};
// GoogleTest finds this function by the type of its argument, so it has to stay in the namespace
// of ExitCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ExitCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChangeDefaultTypeExitTest : public ChangeDefaultTypeTest, public ::testing::WithParamInterface<ExitCase> {
protected:
    // Chooses the setup by the name of the case, so the names here and in the list of cases must
    // agree. A name that matches no branch changes nothing, and the change would then simply
    // succeed.
    void arrange(const std::string& name)
    {
        const QString tc = QStringLiteral("TC");
        if (name == "ForeignKeyMissing") {
            // The test passes no foreign key, so a change that needs one for this field stops and
            // returns an empty text instead of raising an error.
            addDefault(tc, FullPlans, QStringLiteral("ParentRef"), 1, QStringLiteral("x"));
        } else if (name == "PickListCancelled") {
            addDefault(tc, FullPlans, QStringLiteral("WorkType"), 1, QStringLiteral("Extension"));
            addDefault(tc, FullPlans, QStringLiteral("Description"), 1, QStringLiteral("x"));
            // The question is answered normally and only the list is cancelled, so the change
            // stops partway through its fields. Confirming the message box with Yes makes it
            // return the text "False".
            prompter().expectInputBox(QStringLiteral("Describe the proposed work"), QStringLiteral("Defaults"), {},
                                      QStringLiteral("Porch"));
            expectPick({});
            prompter().expectMsgBox(QStringLiteral("Cancel Create New Record?"), ui::vbQuestion | ui::vbYesNo,
                                    clsCreateNewRecord::ComponentTitle(), ui::vbYes);
        } else if (name == "NullExpressionAfterADraw") {
            // The council field draws a number before the query for SubID gives Null and fails
            // with 94. The comparison of PlanRefNo afterwards shows that the draw was taken back
            // too.
            addDefault(tc, BuildingNotice, QStringLiteral("COUNCIL"), 2, QStringLiteral("PlanRefNo"));
            addDefault(tc, FullPlans, QStringLiteral("SubID"), 1, QStringLiteral("x"));
            addDefault(tc, BuildingNotice, QStringLiteral("SubID"), 3, QStringLiteral("SELECT NULL"));
        } else if (name == "KeyTooLongForItsColumn") {
            // The composite now puts the whole site address into the key, which makes it longer
            // than its column, so the failure comes from the length of the finished key and not
            // from evaluating a field.
            database()->Execute(QStringLiteral("UPDATE qsysDefaultsMain SET DefaultValue = 'BN/@SITE_ADDRESS@' "
                                               "WHERE AppDefaultType = 'Building Notice' AND FieldName = 'AltRef'"));
        } else if (name == "RecordMissing") {
            database()->Execute(QStringLiteral("DELETE FROM Applications WHERE AltRef = ?"), {Variant(Record)});
        }
    }
};

TEST_P(ChangeDefaultTypeExitTest, LeavesRecordNumbersAndLinksAsTheyWere)
{
    connect();
    arrange(GetParam().name);
    // Taken after arrange, which itself alters configuration and may delete the record; taken
    // earlier, it would report those preparations as changes.
    const QString before = everything();
    if (GetParam().result) {
        EXPECT_EQ(change(BuildingNotice, QStringLiteral("TC")), *GetParam().result);
    } else {
        const vb::Error raised = enginetest::raisedBy([&] { change(BuildingNotice, QStringLiteral("TC")); });
        if (GetParam().number != 0) {
            EXPECT_EQ(raised.number(), GetParam().number);
        }
    }
    // Holds for refusals and for errors: the caller's variable is written only when the change has
    // succeeded.
    EXPECT_EQ(destRef, QStringLiteral("unchanged"));
    EXPECT_EQ(everything(), before);
    // A transaction left open would hold locks and draw the client's later work into it.
    EXPECT_FALSE(engine->DBConnection()->InTransaction());
    // The destination type is set even when the change doesn't go through; unlike the data, it
    // isn't put back.
    EXPECT_EQ(engine->DefaultType(), BuildingNotice);
}

// An empty text and "False" are ordinary results that a caller has to test for, while the other
// three cases raise errors. Where a number is given, it is the engine's own number, formed by
// creationErrorNumber from the underlying one.
INSTANTIATE_TEST_SUITE_P(Exits, ChangeDefaultTypeExitTest,
                         ::testing::Values(ExitCase{"ForeignKeyMissing", QString(), 0},
                                           ExitCase{"PickListCancelled", QStringLiteral("False"), 0},
                                           ExitCase{"NullExpressionAfterADraw", std::nullopt,
                                                    defaults::creationErrorNumber(94)},
                                           ExitCase{"KeyTooLongForItsColumn", std::nullopt, 0},
                                           ExitCase{"RecordMissing", std::nullopt,
                                                    defaults::creationErrorNumber(ado::err::NoCurrentRecord)}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// Called inside the client's own transaction, the change joins it: the client's rollback takes
// the change back with the rest of its work, the client's commit keeps it.
TEST_F(ChangeDefaultTypeTest, AChangeInsideTheClientsTransactionIsCommittedOrRolledBackByTheClient)
{
    connect();
    const QString before = everything();
    // The rollback has to run first. It leaves the record at its old key for the second round;
    // after a commit the record would have moved and the next change would fail.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        const std::shared_ptr<ado::Connection> client = engine->DBConnection();
        client->BeginTrans();
        // Stands for the client's other work. Its fate shows whether the change ended the
        // transaction: 77 must vanish with the rollback and remain after the commit.
        client->Execute(QStringLiteral("UPDATE qsysSequences SET CurrentValue = 77 WHERE SequenceName = 'PlanRefNo'"));
        const QString key = change(BuildingNotice, QStringLiteral("TC"));
        EXPECT_EQ(key, QStringLiteral("BN/06/0040"));
        EXPECT_EQ(destRef, key);
        // A change that had committed or rolled back by itself would have ended the client's
        // transaction here.
        EXPECT_TRUE(client->InTransaction());
        // Seen from the client's own connection the change is there; nobody else sees it yet.
        EXPECT_EQ(client->Execute(QStringLiteral("SELECT COUNT(*) FROM Applications WHERE AltRef = ?"), {Variant(key)})
                      ->Fields(0)
                      .Value(),
                  Variant(1));
        // Read through the other connection, which still sees the last committed state, including
        // the sequence value from before 77.
        EXPECT_EQ(everything(), before);
        if (commit) {
            client->CommitTrans();
            EXPECT_EQ(column(key, QStringLiteral("APPLICATION_TYPE")), QStringLiteral("BN"));
            EXPECT_EQ(sequence("PlanRefNo"), QStringLiteral("77"));
        } else {
            client->RollbackTrans();
            EXPECT_EQ(everything(), before);
        }
    }
}

// A change shows no "Creating Record..." dialog: its pick list comes up on its own, and a
// failure reaches the caller with its number.
TEST_F(ChangeDefaultTypeTest, AChangeShowsNoProgressDialogAndItsFailureReachesTheCaller)
{
    connect();
    fdlgCreatingRecord& progress = fdlgCreatingRecord::Default();
    // Counts how often the dialog is loaded during both changes below, the successful one and the
    // failing one.
    int loads = 0;
    QObject::connect(&progress, &ui::Form::loaded, &progress, [&] { ++loads; });

    addDefault(QStringLiteral("TC"), FullPlans, QStringLiteral("WorkType"), 1, QStringLiteral("Extension"));
    addDefault(QStringLiteral("TC"), FullPlans, QStringLiteral("Description"), 1, QStringLiteral("x"));
    prompter().expectInputBox(QStringLiteral("Describe the proposed work"), QStringLiteral("Defaults"), {},
                              QStringLiteral("Porch"));
    // Starts as true so that the check below also fails if the pick list never came up and the
    // callback never ran.
    bool loadedUnderList = true;
    expectPick(QStringLiteral("Loft conversion"), [&] { loadedUnderList = progress.isLoaded(); });
    EXPECT_EQ(change(BuildingNotice, QStringLiteral("TC")), QStringLiteral("BN/06/0040"));
    EXPECT_FALSE(loadedUnderList);

    // The record has moved away from its old key: the same change now fails.
    const vb::Error raised = enginetest::raisedBy([&] { change(BuildingNotice, QStringLiteral("TC")); });
    EXPECT_EQ(raised.number(), defaults::creationErrorNumber(ado::err::NoCurrentRecord));
    EXPECT_EQ(loads, 0);
    // change() sets the marker again at its start, so this is about the failed second call and not
    // the key returned by the first.
    EXPECT_EQ(destRef, QStringLiteral("unchanged"));
    // No expected form is left over, so the pick list really was shown and answered.
    EXPECT_EQ(modals().remaining(), 0);
}

TEST_F(ChangeDefaultTypeTest, ACreationStartedFromTheChangesPickListIsRefusedAndTheListStillAnswersTheChange)
{
    connect();
    addDefault(QStringLiteral("TC"), FullPlans, QStringLiteral("WorkType"), 1, QStringLiteral("Extension"));
    addDefault(QStringLiteral("TC"), FullPlans, QStringLiteral("Description"), 1, QStringLiteral("x"));
    prompter().expectInputBox(QStringLiteral("Describe the proposed work"), QStringLiteral("Defaults"), {},
                              QStringLiteral("Porch"));
    // Stays unset if the callback doesn't run or raises nothing; the ASSERT below then stops the
    // test before the value is used.
    std::optional<vb::Error> refused;
    // While the list of the running change is open, a second engine object tries to create a
    // record. Being a separate object doesn't help it: it is refused with 5, an invalid procedure
    // call.
    expectPick(QStringLiteral("Loft conversion"), [&] {
        auto other = clsCreateNewRecord::create();
        other->setAppCode(QStringLiteral("TC"));
        other->setDefaultType(FullPlans);
        // The error is caught inside the callback, so the handler can go on to select its item and
        // press OK.
        refused = enginetest::raisedBy([&] { other->CreateRecord(); });
    });
    const QString key = change(BuildingNotice, QStringLiteral("TC"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->number(), defaults::creationErrorNumber(5));
    EXPECT_EQ(key, QStringLiteral("BN/06/0040"));
    // The answer given after the refused attempt still arrives in the record, so the refusal left
    // the state of the running change intact.
    EXPECT_EQ(column(key, QStringLiteral("WorkType")), QStringLiteral("Loft conversion"));
    EXPECT_EQ(column(key, QStringLiteral("Description")), QStringLiteral("Porch"));
}

TEST_F(ChangeDefaultTypeTest, CompositesLeaveDateLongTextAndBinaryTokensAndUseLongValuesWhole)
{
    connect();
    // Long enough that its text would be obvious in the result if the token were replaced.
    const QString longText(300, u'd');
    database()->Execute(
        QStringLiteral("UPDATE Applications SET Description = ?, RecordStamp = x'0102' WHERE AltRef = ?"),
        {Variant(longText), Variant(Record)});
    // One token of each sort in a single composite. The date, the long text and the binary column
    // stay in the result as written tokens, while SubID and Fee are replaced by their stored
    // values.
    addDefault(QStringLiteral("TC"), BuildingNotice, QStringLiteral("SITE_ADDRESS"), 4,
               QStringLiteral("@DateReceived@|@Description@|@RecordStamp@|@SubID@|@Fee@"));
    // A text column longer than a new record's field is used whole.
    database()->Execute(QStringLiteral("UPDATE Applications SET SubID = ? WHERE AltRef = ?"),
                        {Variant(QString(40, u's')), Variant(Record)});
    const QString key = change(BuildingNotice, QStringLiteral("TC"));
    // Only two places are filled in: all 40 characters of SubID, with nothing cut off, and the fee
    // as 150.
    EXPECT_EQ(column(key, QStringLiteral("SITE_ADDRESS")),
              QStringLiteral("@DateReceived@|@Description@|@RecordStamp@|%1|150").arg(QString(40, u's')));
}

TEST_F(ChangeDefaultTypeTest, DatesGoToDateColumnsAsDatesAndTextThatIsNoDateFailsTheChange)
{
    connect();
    addDefault(QStringLiteral("TC"), FullPlans, QStringLiteral("DateValid"), 1, QStringLiteral("x"));
    // Read with the day first, so it has to be stored as 5 March, 2020-03-05. The "x" configured
    // for the source is no date either, but does no harm because the source's value isn't
    // evaluated.
    addDefault(QStringLiteral("TC"), BuildingNotice, QStringLiteral("DateValid"), 1, QStringLiteral("05/03/2020"));
    const QString key = change(BuildingNotice, QStringLiteral("TC"));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT substr(DateValid, 1, 10) FROM Applications WHERE AltRef = ?"), {Variant(key)}),
        QStringLiteral("2020-03-05"));

    // The way back makes Full Plans the destination, so now its own value is evaluated, and "soon"
    // can't be turned into a date.
    database()->Execute(
        QStringLiteral("UPDATE qsysDefaultsMain SET DefaultValue = 'soon' WHERE FieldName = 'DateValid' "
                       "AND AppDefaultType = ?"),
        {Variant(FullPlans)});
    const QString before = everything();
    enginetest::raisedBy([&] {
        // Calls the engine directly because change() starts from the original key, which the
        // record no longer has. The variables are initialised from left to right, so destCode can
        // copy code.
        QString source = BuildingNotice, code = QStringLiteral("TC"), ref = key, dest = FullPlans, destCode = code, out;
        engine->ChangeDefaultType(source, code, ref, dest, destCode, out);
    });
    EXPECT_EQ(everything(), before);
}

TEST_F(ChangeDefaultTypeTest, TheComparisonIsThePortableQueryForEveryServer)
{
    connect();
    // The query the change runs reads the same on a server of another kind.
    engine->setDBType(2);
    EXPECT_EQ(change(BuildingNotice, QStringLiteral("TC")), QStringLiteral("BN/06/0040"));
    // Builds the query again with an owner given, to show that its text ignores the owner. The
    // successful change above shows that it also runs with the other server type set.
    const QString sql =
        defaults::CreationQueries(engine->DBConnection()->dialect(), QStringLiteral("dbo")).differingDefaults();
    EXPECT_TRUE(sql.contains(QStringLiteral("LEFT JOIN")));
    EXPECT_FALSE(sql.contains(QStringLiteral("dbo")));
}

} // namespace
