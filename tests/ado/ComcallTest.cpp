// The data layer's objects driven late-bound from outside, through the comcall tool as a child
// process: created by ProgID, and reached through a component's object-valued property.
#include "AdoTestDatabase.h"
#include "tests/fixtures/ado/SampleDatabase.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

#include "tests/fixtures/qt/RunProgram.h"

#include <QStringList>

#include <gtest/gtest.h>

#include "BuiltPaths.h"

using quorvane::test::AdoBackendTest;
using quorvane::test::ProgramRun;
using quorvane::test::runProgram;

namespace {

// Each call of comcall is a process of its own, so an object lives only for the steps of one call,
// while the registrations and the database file carry over to the next. Results are read back from
// this process, over a connection that the child had no part in.
class ComcallTest : public AdoBackendTest {
protected:
    // Registration stands here and not in a constructor because a fatal assertion needs a function
    // returning void. When one fails in SetUp, GoogleTest skips the test body, so no test goes on
    // to create objects from a library that was not registered.
    void SetUp() override
    {
        for (const char* library : {ADOTEST_ADO_LIBRARY, ADOTEST_CLIENT_LIBRARY}) {
            const ProgramRun registration = comcall({QStringLiteral("--register"), QString::fromUtf8(library)});
            ASSERT_EQ(registration.exitCode, 0) << registration.err.join('\n').toStdString();
        }
    }

    // Runs comcall on the test's own store.
    ProgramRun comcall(const QStringList& arguments)
    {
        // The same store goes in front of every command, --register included, so a ProgID
        // registered in SetUp is found by the later runs.
        return runProgram(QStringLiteral(ADOTEST_COMCALL_PROGRAM),
                          QStringList{QStringLiteral("--registry"), store} + arguments);
    }

    // Opens a new connection for each reading, so the value is what the database holds for others,
    // not what a recordset or an open transaction shows. The temporary connection lives until the
    // whole expression is done.
    int32_t sequenceValue(const QString& name) { return quorvane::test::SampleDatabase::sequenceValue(*open(), name); }

    // Initialized from dir(), which is ready by then because base classes are constructed before
    // members.
    const QString store = QString::fromStdString((dir() / "tool.sqlite3").string());
};

} // namespace

// One object takes all the steps in order. A let prints nothing, a get or call prints its result,
// and the count that Execute hands back through its l:0 argument follows on a line of its own.
TEST_P(ComcallTest, AConnectionIsCreatedByNameOpenedAndUsed)
{
    // The UPDATE runs inside the transaction and the DELETE after its rollback, so one run shows
    // both a change undone and a change kept.
    const ProgramRun run = comcall({"ADODB.Connection",
                                    "let",
                                    "ConnectionString",
                                    connectionString(), //
                                    "call",
                                    "Open",
                                    "get",
                                    "State", //
                                    "call",
                                    "BeginTrans", //
                                    "call",
                                    "Execute",
                                    "UPDATE qsysSequences SET CurrentValue = CurrentValue + 1",
                                    "l:0", //
                                    "call",
                                    "RollbackTrans", //
                                    "call",
                                    "Execute",
                                    "DELETE FROM qsysSequences WHERE SequenceName = 'YearDefault'",
                                    "l:0", //
                                    "let",
                                    "CommandTimeout",
                                    "i:5",
                                    "get",
                                    "CommandTimeout", //
                                    "call",
                                    "Close",
                                    "get",
                                    "State"});
    // Fatal, as the output and the database say little once a step has failed; the child's error
    // text is shown instead.
    ASSERT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
    EXPECT_EQ(run.out,
              (QStringList{"Empty: ", "Long: 1", // Open, State
                           "Long: 1", // BeginTrans: the transaction's level
                           "Recordset: ", "Long: 3", // Execute and its RecordsAffected
                           "Empty: ", // RollbackTrans
                           "Recordset: ", "Long: 1", // committed on its own
                           "Long: 5", "Empty: ", "Long: 0"}));
    // The UPDATE touched all three rows, so without the rollback this would be 42.
    EXPECT_EQ(sequenceValue(QStringLiteral("BCRefNo")), 41); // rolled back
    // Three sequences less YearDefault leaves two, seen after the child has ended: the DELETE
    // needed no transaction to be kept.
    EXPECT_EQ(open()->Execute(QStringLiteral("SELECT COUNT(*) FROM qsysSequences"))->Fields(0).Value(),
              vb::Variant(int32_t(2)));
}

// The properties are set before Open, which is then called without arguments. ActiveConnection is
// given a connection string here, not a connection object.
TEST_P(ComcallTest, ARecordsetIsOpenedFromItsPropertiesReadAndUpdated)
{
    // The order by name makes the first and last rows certain: BCRefNo, PlanRefNo, YearDefault.
    // Collect is asked by name, by index and by a name in lower case. The first MoveNext steps off
    // the last row without an error and makes EOF true; the second has nowhere to go and fails.
    const ProgramRun read = comcall({"ADODB.Recordset",
                                     "let",
                                     "ActiveConnection",
                                     connectionString(), //
                                     "let",
                                     "CursorType",
                                     "i:3", //
                                     "let",
                                     "Source",
                                     "SELECT SequenceName, CurrentValue FROM qsysSequences ORDER BY 1",
                                     "call",
                                     "Open",
                                     "get",
                                     "RecordCount",
                                     "get",
                                     "Fields.Count", //
                                     "get",
                                     "Collect",
                                     "SequenceName",
                                     "get",
                                     "Collect",
                                     "i:1", //
                                     "call",
                                     "MoveLast",
                                     "get",
                                     "Collect",
                                     "sequencename", //
                                     "call",
                                     "MoveNext",
                                     "get",
                                     "EOF", //
                                     "call",
                                     "MoveNext"});
    // The failing last step gives exit code 1, yet the lines printed by the steps before it are
    // still there to compare.
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_EQ(read.out,
              (QStringList{"Empty: ", "Long: 3", "Long: 2", // Open, RecordCount, Fields.Count
                           "String: BCRefNo", "Long: 41", // the first row by name and index
                           "Empty: ", "String: YearDefault", // the last
                           "Empty: ", "Boolean: True"}));
    // Reading past the end fails with ADO's error, reported on standard error.
    EXPECT_TRUE(read.err.contains("Error: 3021")) << read.err.join('\n').toStdString();

    // Here the source and the connection are arguments of Open, and Update takes a column and its
    // value, setting and saving in one step.
    const ProgramRun update =
        comcall({"ADODB.Recordset", "call", "Open", "SELECT * FROM qsysSequences WHERE SequenceName = 'PlanRefNo'",
                 connectionString(), "i:1", "i:3", //
                 "call", "Update", "CurrentValue", "l:57", "get", "EditMode"});
    ASSERT_EQ(update.exitCode, 0) << update.err.join('\n').toStdString();
    // One line each for Open, Update and EditMode; l:57 adds none. EditMode is back at 0, so no
    // edit is left pending.
    EXPECT_EQ(update.out, (QStringList{"Empty: ", "Empty: ", "Long: 0"}));
    // Read over another connection, which shows that the new value reached the database and not
    // only the recordset.
    EXPECT_EQ(sequenceValue(QStringLiteral("PlanRefNo")), 57);
}

// A dotted name such as DBConnection.Open first reads the property and then acts on the object it
// returns, so these steps work on the connection held by the component.
TEST_P(ComcallTest, AComponentsConnectionIsDrivenThroughItsProperty)
{
    // The component's own unopened connection, filled in and opened by the client.
    const ProgramRun own = comcall({"QuorvaneAdoTest.DataClient", "let", "DBConnection.ConnectionString",
                                    connectionString(), "call", "DBConnection.Open", "get", "DBConnection.State", //
                                    "call", "Advance", "BCRefNo", "call", "SequenceValue", "BCRefNo", //
                                    "call", "DBConnection.Close", "get", "DBConnection.State"});
    ASSERT_EQ(own.exitCode, 0) << own.err.join('\n').toStdString();
    // The sequence starts at 41 and Advance adds one, giving 42. That value stays in the file for
    // the second run.
    EXPECT_EQ(own.out, (QStringList{"Empty: ", "Long: 1", "Long: 1", "Long: 42", "Empty: ", "Long: 0"}));

    // A connection made by the component library handed to the client component, which opens
    // a connection of its own beside it: both stay usable.
    const ProgramRun handed = comcall({"QuorvaneAdoTest.DataClient",
                                       "set",
                                       "DBConnection",
                                       "new:ADODB.Connection",
                                       "call",
                                       "DBConnection.Open",
                                       connectionString(), //
                                       "call",
                                       "Advance",
                                       "BCRefNo",
                                       "call",
                                       "Advance",
                                       "BCRefNo", //
                                       "call",
                                       "DBConnection.Execute",
                                       "DELETE FROM AssociatedApps",
                                       "l:-1",
                                       "call",
                                       "SequenceValue",
                                       "BCRefNo"});
    ASSERT_EQ(handed.exitCode, 0) << handed.err.join('\n').toStdString();
    // Two more calls of Advance take 42 to 44. The DELETE between them and the reading goes
    // through the connection handed over, and removes one row.
    EXPECT_EQ(handed.out, (QStringList{"Empty: ", "Long: 1", "Long: 1", "Recordset: ", "Long: 1", "Long: 44"}));
}

// An error raised inside the object must come out as its ADO number in the child's error output,
// after a failed statement as well as on an object in the wrong state.
TEST_P(ComcallTest, FailuresReachTheClientAsAdoErrors)
{
    const ProgramRun run = comcall({"ADODB.Connection", "call", "Open", connectionString(), //
                                    "call", "Execute", "SELECT * FROM NoSuchTable"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Error: %1").arg(ado::err::NoSuchTable)))
        << run.err.join('\n').toStdString();

    // This recordset was never opened, so even reading EOF is refused.
    const ProgramRun closed = comcall({"ADODB.Recordset", "get", "EOF"});
    EXPECT_TRUE(closed.err.contains(QStringLiteral("Error: %1").arg(ado::err::ObjectClosed)));
}

TEST_P(ComcallTest, APasswordReachesNoStreamAndCanStayOffTheCommandLine)
{
    // A database in a folder that does not exist cannot be opened: the step is echoed.
    const QString missing = QString::fromStdString((dir() / "missing" / "app.sqlite3").string());
    // Each backend has its own name for the password key, and both must be masked.
    const QString secretKey = GetParam() == quorvane::test::Backend::Sqlite ? "Password" : "PWD";
    QString failing = connectionString();
    // Only the path changes, so the string stays right for its backend and the missing folder is
    // what makes Open fail.
    failing.replace(QString::fromStdString(databaseFile().string()), missing);
    // The string already ends in a semicolon, so the key can follow directly.
    failing += secretKey + "=hunter2;";
    const ProgramRun run = comcall({"ADODB.Connection", "call", "Open", failing, "get", "State"});
    EXPECT_EQ(run.exitCode, 1);
    // The masked key proves that the connection string was echoed at all; without this, the check
    // below would also pass on empty output.
    EXPECT_TRUE(run.err.join('\n').contains(secretKey + "=****")) << run.err.join('\n').toStdString();
    for (const QStringList& stream : {run.out, run.err})
        EXPECT_FALSE(stream.join('\n').contains("hunter2")) << stream.join('\n').toStdString();

    // The connection string read from the environment: the command line holds only its name.
    const quorvane::test::ScopedEnv fromEnvironment("COMCALL_TEST_CONNECTION", connectionString().toStdString());
    // The child gets the variable from this process's environment. Open succeeds only if the name
    // after env: was replaced by the variable's value.
    const ProgramRun opened =
        comcall({"ADODB.Connection", "call", "Open", "env:COMCALL_TEST_CONNECTION", "get", "State"});
    ASSERT_EQ(opened.exitCode, 0) << opened.err.join('\n').toStdString();
    EXPECT_EQ(opened.out, (QStringList{"Empty: ", "Long: 1"}));
}

// Without this the parameterized tests above would have no backend to run on; with it each runs
// twice, its name ending in Sqlite or Odbc.
QUORVANE_BOTH_BACKENDS(ComcallTest);
