/*
 * Checks the error log at two levels: records written and deleted directly through CErrorLog, and
 * records that the shell's error handlers write when a StepRunner step throws. In the second case
 * a thrown vb::Error fills Err, the handler turns it into a record, and its answer decides whether
 * the next step runs. The tests compare the file's raw bytes, so field order, line ends and
 * encoding all count. Records are appended, so what a test expects depends on the writes before
 * it.
 */
#include "listener/registration/CErrorLog.h"
#include "listener/registration/ErrorRoutines.h"
#include "listener/shell/InterfaceRoutines.h"

#include "ShellTest.h"
#include "tests/fixtures/ScopedEnv.h"

#include "platform/vb/Err.h"
#include "platform/vb/Error.h"
#include "platform/vb/StepRunner.h"
#include "platform/win32/ModuleFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using listener::CErrorLog;
using shelltest::ShellTest;

class ErrorLogTest : public ShellTest { };

// One whole record: five labelled lines and the blank line that closes it. The handler test reuses
// it with the procedure name exchanged, so its date and time must also match the clock the
// handlers read.
constexpr char objectNotSetRecord[] = "Error Date =12/03/2004\r\n"
                                      "Error Time =14:05:09\r\n"
                                      "Error Value =91\r\n"
                                      "Error Description =Object variable or With block variable not set\r\n"
                                      "Error Procedure =InterfaceRoutines.BuildConnection\r\n"
                                      "\r\n";

TEST_F(ErrorLogTest, ARecordIsSixLinesEndedByCrLfAndTheFileOnlyGrows)
{
    ASSERT_FALSE(fs::exists(errorLog()));
    EXPECT_TRUE(CErrorLog().WriteError("12/03/2004", "14:05:09", "91", "Object variable or With block variable not set",
                                       "InterfaceRoutines.BuildConnection"));
    EXPECT_EQ(errorLogBytes(), QByteArray(objectNotSetRecord));

    // An empty description still writes all six lines; text beyond ASCII is UTF-8.
    EXPECT_TRUE(
        CErrorLog().WriteError("12/03/2004", "14:05:10", "-2147220991", "", QStringLiteral("frmSystemTray.Größe")));
    // The last literal is split before "e" because a hex escape takes every hex digit that
    // follows: unsplit, \x9fe would be one out-of-range character instead of the byte 9F and a
    // letter.
    EXPECT_EQ(errorLogBytes(),
              QByteArray(objectNotSetRecord)
                  + "Error Date =12/03/2004\r\n"
                    "Error Time =14:05:10\r\n"
                    "Error Value =-2147220991\r\n"
                    "Error Description =\r\n"
                    "Error Procedure =frmSystemTray.Gr\xc3\xb6\xc3\x9f"
                    "e\r\n"
                    "\r\n");
    // Checked after the second write, so appending must also leave the file readable and writable
    // by its owner alone.
    struct stat info { };
    ASSERT_EQ(::stat(errorLog().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ErrorLogTest, ALinkPlantedUnderTheLogsNameIsNotFollowed)
{
    fs::create_directories(logFolder());
    // The link dangles on purpose: its target could only come into being if the write went through
    // the link.
    fs::create_symlink(dir() / "elsewhere.txt", errorLog());
    EXPECT_FALSE(CErrorLog().WriteError("d", "t", "1", "x", "p"));
    EXPECT_FALSE(fs::exists(dir() / "elsewhere.txt"));
}

// Without a log folder of its own the log lies beside the program.
TEST_F(ErrorLogTest, WithoutALogFolderTheLogLiesBesideTheProgram)
{
    const fs::path program = dir() / "program";
    fs::create_directory(program);
    win32::ScopedProgramFolder programFolder(program.string());
    quorvane::test::ScopedEnv noLogFolder("QUORVANE_LOG_FOLDER", "");
    EXPECT_TRUE(CErrorLog().WriteError("d", "t", "1", "x", "p"));
    EXPECT_TRUE(fs::exists(program / "Error.log"));
    EXPECT_FALSE(fs::exists(errorLog()));
}

TEST_F(ErrorLogTest, DeleteRemovesTheLogAndAnswersFalseWhenThereIsNone)
{
    EXPECT_FALSE(CErrorLog().Delete());
    // The result is not checked here; the successful Delete that follows shows that a file was
    // there.
    CErrorLog().WriteError("d", "t", "1", "x", "p");
    EXPECT_TRUE(CErrorLog().Delete());
    EXPECT_FALSE(fs::exists(errorLog()));
}

// The logging routines write a record from Err and the current clock, then answer "go on".
TEST_F(ErrorLogTest, LoggingRoutinesRecordTheFailureAndTheProcedureGoesOn)
{
    // The label serves twice, as the procedure name given to the runner and as the text expected
    // in the record.
    struct Case {
        const char* label;
        std::function<int(const QString&)> routine;
    };
    const Case cases[] = {
        {"InterfaceRoutines.BuildConnection", InterfaceRoutines::ErrorHandler},
        {"GeneralRoutines.NTDomainUserName", GeneralRoutines::ErrorHandler},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this the second case would append to the first one's record and the exact
        // comparison would fail.
        std::filesystem::remove(errorLog());
        int ran = 0;
        vb::StepRunner proc(QString::fromUtf8(c.label), c.routine);
        EXPECT_FALSE(proc.step([] { throw vb::Error(91); }));
        proc.step([&] { ++ran; });
        EXPECT_EQ(ran, 1);
        EXPECT_FALSE(proc.left());
        // The failure must not linger in Err once the handler has answered and a later step has
        // run.
        EXPECT_EQ(vb::Err().Number(), 0);
        QByteArray expected(objectNotSetRecord);
        expected.replace("InterfaceRoutines.BuildConnection", c.label);
        EXPECT_EQ(errorLogBytes(), expected);
    }
}

TEST_F(ErrorLogTest, HresultNumbersAreWrittenAsNegativeDecimals)
{
    vb::StepRunner proc(QStringLiteral("GeneralRoutines.NTDomainUserName"), GeneralRoutines::ErrorHandler);
    // As a signed 32-bit number 0x80040201 is 2147746305 - 4294967296 = -2147220991.
    proc.step([] { throw vb::Error(static_cast<int32_t>(0x80040201u), QStringLiteral("Cannot Open Parent Key")); });
    EXPECT_TRUE(
        errorLogBytes().contains("\r\nError Value =-2147220991\r\nError Description =Cannot Open Parent Key\r\n"));
}

TEST_F(ErrorLogTest, ARoutineWhoseLogCannotBeWrittenStillAnswersGoOn)
{
    // A log folder that is a file cannot take the log, whoever runs the test.
    const fs::path notAFolder = dir() / "not-a-folder";
    // The temporary stream closes at the end of this statement, so the file exists before the
    // variable names it as the log folder.
    std::ofstream(notAFolder) << "x";
    quorvane::test::ScopedEnv unwritable("QUORVANE_LOG_FOLDER", notAFolder.string());
    int ran = 0;
    vb::StepRunner proc(QStringLiteral("InterfaceRoutines.ValidateData"), InterfaceRoutines::ErrorHandler);
    proc.step([] { throw vb::Error(13); });
    proc.step([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(proc.left());
}

} // namespace
