// Every statement of a creation failing in turn, through the data layer's statement hook: each
// failure is the creation's raised error, and leaves no record, no number drawn, no transaction
// open, and the error's record in the trace.
#include "EngineTest.h"
#include "tests/fixtures/ado/FailingStatements.h"
#include "tests/fixtures/ado/SampleDatabase.h"

#include "defaults/engine/CreationError.h"
#include "defaults/engine/clsCreateNewRecord.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

namespace {

using defaults::clsCreateNewRecord;
using quorvane::test::FailingStatements;
using vb::Variant;

// A failure of the server's, as a provider reports it.
const vb::Error injected(static_cast<int32_t>(0x80004005u), QStringLiteral("General network error."),
                         QStringLiteral("Microsoft OLE DB Provider for ODBC Drivers"));

// The constructor fills in a configuration that makes a creation use each kind of default,
// newEngine() gives an object ready to create, and the two expect methods hold the guarantees that
// both tests check after each failure.
class CreationFaultTest : public enginetest::EngineTest {
protected:
    CreationFaultTest()
    {
        database()->Execute(
            QStringLiteral("INSERT INTO zstblAddToSQL (ApplicationCode, KeyTableName, UniqueIdentifier) "
                           "VALUES ('BC', 'Applications', 'AltRef')"));
        database()->Execute(QStringLiteral("INSERT INTO qsysSequences (SequenceName, CurrentValue) VALUES ('Refs', 7), "
                                           "('Plots', 100)"));
        // The defaults are chosen for the statements they cause: the two of kind 2 each draw from
        // a sequence, and kind 3 runs a query. With Refs at 7 the creation draws 8, the query
        // becomes SELECT 8 + 2000, and the key is F/8.
        addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("AppCode"), 1, QStringLiteral("BC"));
        addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("RefNo"), 2, QStringLiteral("Refs"));
        addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("NO_OF_PLOTS"), 2,
                   QStringLiteral("Plots"));
        addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("RYEAR"), 3,
                   QStringLiteral("SELECT @RefNo@ + 2000"));
        addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("AltRef"), 4, QStringLiteral("F/@RefNo@"));
    }

    std::shared_ptr<clsCreateNewRecord> newEngine()
    {
        auto engine = clsCreateNewRecord::create();
        engine->setAppCode(QStringLiteral("BC"));
        engine->setDBType(defaults::SQLServer);
        engine->setDBOwner(QStringLiteral("dbo"));
        engine->setAppDefaultType(QStringLiteral("T"));
        engine->DBConnection()->Open(connectionString());
        // The trace is written only while debug mode is on, and expectFailureReported() reads it.
        engine->setDebugMode(true);
        return engine;
    }
    QString scalar(const QString& sql) { return vb::CStr(quorvane::test::SampleDatabase::scalar(*database(), sql)); }
    // Nothing of the creation is left: no record, both sequences where they were.
    void expectNothingLeft(const clsCreateNewRecord& engine)
    {
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Applications")), QStringLiteral("0"));
        // The values are joined in order of sequence name, Plots before Refs, so untouched
        // sequences read 100,7.
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT group_concat(CurrentValue, ',') FROM (SELECT CurrentValue FROM "
                                  "qsysSequences WHERE SequenceName IN ('Refs', 'Plots') ORDER BY SequenceName)")),
            QStringLiteral("100,7"));
        // DBConnection() cannot be called on a const object, hence the cast; the engine is only
        // asked for its state.
        EXPECT_FALSE(const_cast<clsCreateNewRecord&>(engine).DBConnection()->InTransaction());
    }
    // A failing commit is traced after "Committing transaction..."; any other failure before it.
    void expectFailureReported(const vb::Error& raised, bool atCommit)
    {
        // The injected number 0x80004005 is already too low for the offset to be added, so it is
        // expected back unchanged.
        EXPECT_EQ(raised.number(), defaults::creationErrorNumber(injected.number()));
        // Only the start is compared, because the name of the field reached may follow in
        // brackets, and that differs from statement to statement.
        EXPECT_TRUE(raised.description().startsWith(injected.description())) << raised.description().toStdString();
        EXPECT_TRUE(raised.source().startsWith(QStringLiteral("qdlDefaults.CreateRecord.")));
        // The trace record spans two lines inside one pair of quotes: the routine with the number
        // as caught, then the description.
        const std::string record = "\"Error in 'RealCreateRecord', " + std::to_string(injected.number()) + "\r\n"
            + injected.description().toStdString() + "\"\r\n";
        EXPECT_NE(logBytes().find(record), std::string::npos) << logBytes();
        // The order of the records tells where the failure happened. When the commit itself fails,
        // its message comes first and the error follows it. After an earlier failure the error
        // comes first, then the note that there is no key, then the commit message.
        const std::string before = atCommit
            ? "\"Committing transaction...\"\r\n" + record
            : record + "\"No primary key data returned\"\r\n\"Committing transaction...\"\r\n";
        EXPECT_NE(logBytes().find(before), std::string::npos) << logBytes();
    }
};

} // namespace

TEST_F(CreationFaultTest, EachStatementOfACreationFailingLeavesNothingAndRaisesItsError)
{
    struct Case {
        const char* step;
        const char* pattern;
        int occurrence = 1;
    };
    // Each pattern is a piece of the SQL text sent. The two sequence draws use the same text, so
    // the occurrence tells them apart.
    const Case cases[] = {
        {"transaction begins", "BEGIN TRANSACTION"},
        {"configuration read", "FROM \"qsysDefaultsMain\""},
        {"permission (grants, owner or administrator)", "FROM sysprotects"},
        {"first sequence draw", "UPDATE \"qsysSequences\"", 1},
        {"second sequence draw", "UPDATE \"qsysSequences\"", 2},
        {"kind 3 statement", "+ 2000"},
        {"key column lookup", "FROM \"zstblAddToSQL\""},
        {"insert", "INSERT INTO \"Applications\""},
        {"commit", "COMMIT TRANSACTION"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        auto engine = newEngine();
        // The hook is set up after newEngine(), so whatever opening the connection sends is
        // neither failed nor counted. It goes away at the end of each pass.
        FailingStatements faults;
        faults.failMatching(QString::fromLatin1(c.pattern), injected, c.occurrence);
        const vb::Error raised = enginetest::raisedBy([&] { engine->CreateRecord(); });
        // A pattern that matches nothing would test no failure at all, so the test stops and lists
        // the statements that were sent.
        ASSERT_TRUE(faults.failedStatement()) << "no statement matched: " << faults.sent().join(u'\n').toStdString();
        expectFailureReported(raised, QLatin1String(c.pattern) == QLatin1String("COMMIT TRANSACTION"));
        expectNothingLeft(*engine);
    }
    // With nothing failing, the same creation goes through.
    auto engine = newEngine();
    // Refs still stands at 7 after all the failed creations, so the first one to succeed draws 8.
    EXPECT_EQ(engine->CreateRecord(), QStringLiteral("F/8"));
}

// Whatever the statement, counted from the first: the same guarantees, and the statements sent
// by one creation are those of the table above and no more.
TEST_F(CreationFaultTest, TheNthStatementFailingForEveryN)
{
    QStringList statements;
    {
        auto engine = newEngine();
        engine->CreateRecord(); // opens the reading connection
        // Undoes the first creation, so that the watched one starts from the same state and gives
        // F/8 again.
        database()->Execute(QStringLiteral("DELETE FROM Applications"));
        database()->Execute(
            QStringLiteral("UPDATE qsysSequences SET CurrentValue = CASE SequenceName WHEN 'Refs' THEN 7 "
                           "ELSE 100 END"));
        FailingStatements watch;
        EXPECT_EQ(engine->CreateRecord(), QStringLiteral("F/8"));
        statements = watch.sent();
        // Clears up once more, because expectNothingLeft() in the loop below expects no records
        // and sequences at 100 and 7.
        database()->Execute(QStringLiteral("DELETE FROM Applications"));
        database()->Execute(
            QStringLiteral("UPDATE qsysSequences SET CurrentValue = CASE SequenceName WHEN 'Refs' THEN 7 "
                           "ELSE 100 END"));
    }
    // One statement for each row of the table in the test above. A change that adds a statement to
    // a creation fails here until the count, and that table, are brought up to date.
    ASSERT_EQ(statements.size(), 9) << statements.join(u'\n').toStdString();
    for (int n = 1; n <= statements.size(); ++n) {
        SCOPED_TRACE(statements[n - 1].toStdString());
        auto engine = newEngine();
        FailingStatements faults;
        faults.failNth(n, injected);
        const vb::Error raised = enginetest::raisedBy([&] { engine->CreateRecord(); });
        // Statements are counted from 1 and the list from 0. The comparison also shows that the
        // run sent the same statement at this place as the successful one.
        EXPECT_EQ(faults.failedStatement(), statements[n - 1]);
        // The commit is the last statement of a creation, so only the last pass expects the trace
        // of a failed commit.
        expectFailureReported(raised, n == statements.size());
        expectNothingLeft(*engine);
    }
}
