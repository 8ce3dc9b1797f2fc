// Every program answers --help (-h) and --version as Linux programs do: on standard output,
// with 0, without a display, and before its own reading of the command line (the listener
// would take any other text for Auto Register and stay running).
#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/qt/RunProgram.h"

#include <gtest/gtest.h>

#include <QString>

#include "BuiltPaths.h"

namespace {

using quorvane::test::environmentWithoutDisplay;
using quorvane::test::runProgram;

class StandardOptionsTest : public quorvane::test::IsolatedTest { };

TEST_F(StandardOptionsTest, EveryProgramAnswersHelpAndVersion)
{
    const struct {
        const char* name;
        const char* path;
    } programs[] = {
        {"comcall", COMCALL_PROGRAM},
        {"zuduzuru-server", SERVER_PROGRAM},
        {"QuorvanePortvigil", LISTENER_PROGRAM},
        {"discstart2", LAUNCHER_PROGRAM},
    };
    const QString version = QStringLiteral(QUORVANE_VERSION);
    ASSERT_FALSE(version.isEmpty());
    for (const auto& program : programs) {
        const QString name = QString::fromUtf8(program.name);
        for (const char* option : {"--help", "-h"}) {
            const auto run = runProgram(QString::fromUtf8(program.path), {QString::fromUtf8(option)},
                                        environmentWithoutDisplay(false));
            EXPECT_EQ(run.exitCode, 0) << program.name << ' ' << option << '\n' << run.err.join(u'\n').toStdString();
            EXPECT_TRUE(run.out.value(0).startsWith(QStringLiteral("usage: ") + name))
                << program.name << ' ' << option << '\n'
                << run.out.join(u'\n').toStdString();
            EXPECT_TRUE(run.out.contains(QStringLiteral("--version    shows the version")))
                << program.name << '\n'
                << run.out.join(u'\n').toStdString();
            EXPECT_TRUE(run.err.isEmpty()) << program.name << '\n' << run.err.join(u'\n').toStdString();
        }
        const auto run = runProgram(QString::fromUtf8(program.path), {QStringLiteral("--version")},
                                    environmentWithoutDisplay(false));
        EXPECT_EQ(run.exitCode, 0) << program.name << '\n' << run.err.join(u'\n').toStdString();
        EXPECT_EQ(run.out, QStringList{name + QStringLiteral(" (Quorvane) ") + version}) << program.name;
    }
}

// Only a lone option is answered: with more words the program reads its command line as it
// always did (comcall's usage error here).
TEST_F(StandardOptionsTest, AnOptionAmongOtherWordsIsTheProgramsOwnToRead)
{
    const auto run = runProgram(QStringLiteral(COMCALL_PROGRAM), {QStringLiteral("--version"), QStringLiteral("x")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.join(u'\n').toStdString();
    EXPECT_TRUE(run.err.value(0).contains(QStringLiteral("unknown option --version")))
        << run.err.join(u'\n').toStdString();
}

} // namespace
