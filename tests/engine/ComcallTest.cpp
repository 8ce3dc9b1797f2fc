// The component as a late-binding client reaches it: registered in the build's store, created
// by its programmatic identifier and called by name from another process.
#include "EngineTest.h"

#include "defaults/engine/CreationError.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/CannotAsk.h"
#include "platform/vb/Conversions.h"

#include "tests/fixtures/qt/RunProgram.h"

#include "BuiltPaths.h"

namespace {

using quorvane::test::ProgramRun;

// Each test runs the comcall program as a child process and judges it by its exit code and by the
// lines it printed. The tests that pass connectionString() also query the database from this
// process once the child has ended.
class ComcallTest : public enginetest::EngineTest {
protected:
    // Runs comcall with a window system (offscreen) or without any.
    static ProgramRun comcall(const QStringList& arguments, bool windows)
    {
        // The registry option goes ahead of the caller's arguments, so a test passes only the
        // identifier and its steps, and each run looks the component up in the same store.
        return quorvane::test::runProgram(QStringLiteral(COMCALL_PROGRAM),
                                          QStringList{"--registry", QString::fromStdString(buildRegistry().string())}
                                              + arguments,
                                          quorvane::test::environmentWithoutDisplay(windows));
    }
};

TEST_F(ComcallTest, ARecordIsCreatedEndToEndByName)
{
    // The result of database() is dropped: the call is there for its effect, ahead of the child
    // process that connects to the same database.
    useSeed();
    database();
    // The arguments are a small script run in order on one object: "let" sets a property, "call"
    // calls a method with the values after it, "get" prints a property. A plain value is passed as
    // a string and "l:1" as a Long. The connection has to be opened before CreateRecord is called.
    const ProgramRun run = comcall({"qdlDefaults362.clsCreateNewRecord",
                                    "let",
                                    "AppCode",
                                    "TP",
                                    "let",
                                    "DBType",
                                    "l:1",
                                    "let",
                                    "DBOwner",
                                    "dbo",
                                    "call",
                                    "DBConnection.Open",
                                    connectionString(),
                                    "let",
                                    "AppDefaultType",
                                    "Householder",
                                    "call",
                                    "CreateRecord",
                                    "",
                                    "get",
                                    "DebugMode"},
                                   true);
    EXPECT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
    EXPECT_EQ(run.out.value(1), QStringLiteral("String: P/2006/0001")) << run.out.join('\n').toStdString();
    const auto record =
        database()->Execute(QStringLiteral("SELECT RefNo FROM Planning_Applications WHERE AltRef = 'P/2006/0001'"));
    // Fields(0) needs a current row, so an empty result has to end the test here.
    ASSERT_FALSE(record->Eof());
    // RefNo holds the plain number behind the padded 0001 of the key.
    EXPECT_EQ(vb::CLng(record->Fields(0).Value()), 1);
}

// Unlike CreateRecord in the last test of this class, ChangeDefaultType has to succeed with no
// window system at all, hence the false passed to comcall.
TEST_F(ComcallTest, ARecordChangesItsTypeByNameWithoutAWindow)
{
    useSeed();
    database();
    // The six arguments of ChangeDefaultType are the type, application code and key of the
    // existing record, then the same three for the new one. The last is passed empty and comes
    // back filled in. FP/06/0040 becomes BN/06/0040: the prefix changes, the year and number stay.
    const ProgramRun run = comcall({"qdlDefaults362.clsCreateNewRecord",
                                    "let",
                                    "AppCode",
                                    "TC",
                                    "let",
                                    "DBType",
                                    "l:1",
                                    "let",
                                    "DBOwner",
                                    "dbo",
                                    "call",
                                    "DBConnection.Open",
                                    connectionString(),
                                    "call",
                                    "ChangeDefaultType",
                                    "Full Plans",
                                    "TC",
                                    "FP/06/0040",
                                    "Building Notice",
                                    "TC",
                                    ""},
                                   false);
    EXPECT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
    // The result, then the by-reference arguments: DestAppRef holds the key too.
    EXPECT_EQ(run.out.value(1), QStringLiteral("String: BN/06/0040")) << run.out.join('\n').toStdString();
    EXPECT_EQ(run.out.value(7), QStringLiteral("String: BN/06/0040")) << run.out.join('\n').toStdString();
    // There is no WHERE clause, so the link just made has to be the first row of AssociatedApps.
    // The new key is expected in AltRef1 and the key it came from in AltRef2.
    const auto link = database()->Execute(QStringLiteral("SELECT AltRef1, AltRef2 FROM AssociatedApps"));
    ASSERT_FALSE(link->Eof());
    EXPECT_EQ(vb::CStr(link->Fields(0).Value()), QStringLiteral("BN/06/0040"));
    EXPECT_EQ(vb::CStr(link->Fields(1).Value()), QStringLiteral("FP/06/0040"));
    const auto record =
        database()->Execute(QStringLiteral("SELECT APPLICATION_TYPE FROM Applications WHERE AltRef = 'BN/06/0040'"));
    ASSERT_FALSE(record->Eof());
    // The column holds the short code BN, not the name "Building Notice" that was passed in.
    EXPECT_EQ(vb::CStr(record->Fields(0).Value()), QStringLiteral("BN"));
}

TEST_F(ComcallTest, ACreationThatNeedsAnAnswerEndsInAClearErrorOffscreen)
{
    useSeed();
    database();
    // The record type is picked from a list; the others ask for typed text and a pick.
    struct Case {
        const char* appCode;
        const char* recordType;
        const char* prompt;
    };
    // The first case sets AppDefaultType to an empty text, so the record type itself has to be
    // asked for. The other two name a type and get as far as a question about one of its fields.
    const Case cases[] = {
        {"TC", "", "Select Record Type"},
        {"TC", "Building Notice", "Describe the proposed work"},
        {"TP", "Full Planning", "Describe the proposal"},
    };
    // TP records go to Planning_Applications and TC records to Applications, so one sum over both
    // tables covers all the cases.
    const auto records = [&] {
        const auto count = database()->Execute(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM Planning_Applications) + (SELECT COUNT(*) FROM Applications)"));
        return vb::CLng(count->Fields(0).Value());
    };
    const int32_t before = records();
    for (const Case& c : cases) {
        const ProgramRun run =
            comcall({"qdlDefaults362.clsCreateNewRecord", "let", "AppCode", c.appCode, "let", "DBType", "l:1", "let",
                     "DBOwner", "dbo", "call", "DBConnection.Open", connectionString(), "let", "AppDefaultType",
                     QString::fromUtf8(c.recordType), "call", "CreateRecord", "42"},
                    true);
        EXPECT_EQ(run.exitCode, 1) << c.recordType << run.err.join('\n').toStdString();
        // On a string list, contains() compares whole lines, so the number must be the entire rest
        // of the line. The filter() below matches part of a line, which lets the description go on
        // after the prompt.
        EXPECT_TRUE(run.err.contains(
            QStringLiteral("Error: %1").arg(defaults::creationErrorNumber(ui::CannotAskWithoutDisplay))))
            << run.err.join('\n').toStdString();
        EXPECT_EQ(run.err.filter(QStringLiteral("Description: cannot ask without a display: ") + c.prompt).size(), 1)
            << run.err.join('\n').toStdString();
    }
    EXPECT_EQ(records(), before); // nothing was created
}

TEST_F(ComcallTest, WithoutAWindowSystemTheCreationFailsByTheEnginesConvention)
{
    // No connection is opened and no seed is used, because the creation fails before it needs
    // either. "get appcode" reads what "let AppCode" set, so member names are found in any letter
    // case.
    const ProgramRun run = comcall({"qdlDefaults362.clsCreateNewRecord", "let", "AppCode", "BC", "get", "appcode",
                                    "let", "DBType", "l:1", "get", "DBType", "let", "DebugMode", "b:true", "get",
                                    "DebugMode", "get", "DBConnection", "let", "DefaultType", "Full",
                                    // No window system: the progress dialog cannot run the creation.
                                    "call", "CreateRecord", "key"},
                                   false);
    // The failed call still shows its by-reference argument as the member left it.
    EXPECT_EQ(run.out, (QStringList{"String: BC", "Long: 1", "Boolean: True", "Connection: ", "String: key"}))
        << run.err.join('\n').toStdString();
    EXPECT_EQ(run.exitCode, 1);
    // Error 5 reaches the client as 0x80040005, that is -2147221499.
    EXPECT_TRUE(run.err.contains(QStringLiteral("Error: %1").arg(defaults::creationErrorNumber(5))))
        << run.err.join('\n').toStdString();
    // Only the start of the source is checked; what follows the prefix is the source of the error
    // that was caught.
    EXPECT_EQ(run.err.filter(QStringLiteral("Source: qdlDefaults.CreateRecord.")).size(), 1)
        << run.err.join('\n').toStdString();
}

} // namespace
