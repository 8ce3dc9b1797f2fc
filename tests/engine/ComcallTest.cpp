// The component as a late-binding client reaches it: registered in the build's store, created
// by its programmatic identifier and called by name from another process.
#include "EngineTest.h"

#include "defaults/engine/CreationError.h"

#include <QProcess>

namespace {

class ComcallTest : public quorvane::test::IsolatedTest {
protected:
    struct Run {
        int exitCode = -1;
        QStringList out;
        QStringList err;
    };
    static Run comcall(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral(COMCALL_PROGRAM), QStringList{"--registry", QStringLiteral(BUILD_REGISTRY)} + arguments);
        process.waitForFinished(-1);
        Run run;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        run.err = QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        return run;
    }
};

TEST_F(ComcallTest, MembersAreCalledByNameAndAFailedCreationIsRaisedByTheEnginesConvention)
{
    const Run run = comcall({"qdlDefaults362.clsCreateNewRecord", "let", "AppCode", "BC", "get", "appcode",
                             "let", "DBType", "l:1", "get", "DBType", "let", "DebugMode", "b:true", "get", "DebugMode",
                             "get", "DBConnection", "let", "DefaultType", "Full",
                             // This program has no windows, so the progress dialog cannot run the creation.
                             "call", "CreateRecord", "key"});
    EXPECT_EQ(run.out, (QStringList{"String: BC", "Long: 1", "Boolean: True", "Connection: "}))
        << run.err.join('\n').toStdString();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Error: %1").arg(defaults::creationErrorNumber(5))))
        << run.err.join('\n').toStdString();
    EXPECT_EQ(run.err.filter(QStringLiteral("Source: qdlDefaults.CreateRecord.")).size(), 1)
        << run.err.join('\n').toStdString();
}

} // namespace
