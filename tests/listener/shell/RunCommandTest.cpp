// The README's run command (run.sh) as a person runs it, on the programs the build made: the
// document server and the listener in Auto Register mode register the sample documents in the
// test's own folders, and an interrupt ends both programs.
#include "tests/fixtures/BackgroundProcess.h"
#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/qt/RunProgram.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using quorvane::test::BackgroundProcess;
using namespace std::chrono_literals;

// Long enough for a sanitizer build on a busy machine; only a broken job waits this long.
constexpr auto JobLimit = std::chrono::minutes(3);

class RunCommandTest : public quorvane::test::IsolatedTest {
protected:
    fs::path data() const { return dir() / "data/quorvane"; }
    fs::path spool() const { return data() / "zuduzuru"; }
    fs::path store() const { return data() / "portvigil"; }

    static fs::path script() { return sourceDir() / "run.sh"; }

    // The documents in a spool folder. While the server files a document with the listener's
    // updated text it writes that text to a hidden temporary in the target folder first, so a
    // hidden file is no document (counting it saw done/ complete while the last document was
    // still in the inbox).
    static std::size_t filesIn(const fs::path& folder)
    {
        std::error_code error;
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder, error))
            count += entry.is_regular_file() && !entry.path().filename().string().starts_with('.') ? 1 : 0;
        return count;
    }

    static std::string read(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The process id that the script printed for `program`.
    static pid_t printedPid(const std::string& output, const std::string& program)
    {
        std::smatch match;
        const std::regex started("run\\.sh: " + program + " started[^\n]*\\(pid ([0-9]+)\\)");
        return std::regex_search(output, match, started) ? static_cast<pid_t>(std::stoi(match[1])) : 0;
    }

    static bool gone(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

    QString queryText(const QString& sql) const
    {
        auto connection = ado::Connection::create();
        connection->Open(QStringLiteral("Provider=SQLite;Data Source=")
                         + QString::fromStdString((data() / "sample.sqlite3").string()));
        auto rs = connection->Execute(sql);
        const QString value = rs->Eof() ? QStringLiteral("(none)") : vb::CStr(rs->Fields(0).Value());
        connection->Close();
        return value;
    }

    // Starts the job on the build's programs, without a window system named (the script
    // chooses the offscreen one itself).
    // A kill point, when given, stops the program that reaches it there with SIGKILL.
    static std::unique_ptr<BackgroundProcess> startJob(const char* killAt = nullptr)
    {
        BackgroundProcess::Environment environment{
            {"QT_QPA_PLATFORM", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
        if (killAt)
            environment["QUORVANE_KILL_AT"] = killAt;
        return std::make_unique<BackgroundProcess>(
            script(), std::vector<std::string>{"--no-build", buildDir().string()}, environment);
    }

    // The sample documents' submission numbers and tables.
    struct Sample {
        const char* table;
        const char* subId;
    };
    static constexpr Sample samples[] = {
        {"Applications", "SAP-2004-000123"},
        {"Applications", "SAP-2004-000187"},
        {"Planning_Applications", "PP-0004711"},
        {"Planning_Applications", "PP-0004802"},
    };

    // Runs the job with the kill point, then again until every document is taken, and checks
    // that each sample is registered once, with nothing else created and nothing left over.
    struct Seed {
        int records = 0;
        int links = 0;
    };
    void stopAtThenRunAgain(const char* killAt, Seed seed)
    {
        SCOPED_TRACE(killAt);
        std::filesystem::remove_all(data());
        {
            const auto killed = startJob(killAt);
            const auto ending = killed->waitForExit(JobLimit);
            ASSERT_TRUE(ending) << killed->describe();
            EXPECT_EQ(ending->exitCode, 1) << killed->output();
        }
        const auto job = startJob();
        pid_t server = 0;
        pid_t listener = 0;
        ASSERT_NO_FATAL_FAILURE(waitUntilRunning(*job, server, listener));
        const auto registered = [this] {
            for (const Sample& sample : samples)
                if (queryText(QStringLiteral("SELECT count(*) FROM %1 WHERE SubID = '%2'")
                                  .arg(QString::fromUtf8(sample.table), QString::fromUtf8(sample.subId)))
                    == QStringLiteral("0"))
                    return false;
            return true;
        };
        const auto deadline = std::chrono::steady_clock::now() + JobLimit;
        while ((filesIn(spool() / "inbox") > 0 || !registered()) && job->running()
               && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(200ms);
        ASSERT_EQ(::kill(job->pid(), SIGINT), 0);
        const auto ending = job->waitForExit(JobLimit);
        ASSERT_TRUE(ending) << job->describe();
        EXPECT_EQ(ending->exitCode, 0) << job->output();

        const std::string log = read(store() / "Portvigil_RegistrationLog.txt");
        for (const Sample& sample : samples)
            EXPECT_EQ(queryText(QStringLiteral("SELECT count(*) FROM %1 WHERE SubID = '%2'")
                                    .arg(QString::fromUtf8(sample.table), QString::fromUtf8(sample.subId))),
                      QStringLiteral("1"))
                << sample.subId << "\n"
                << log;
        // No record without its document: every record beyond the seed's is one of the four,
        // and each is linked.
        EXPECT_EQ(queryText(QStringLiteral("SELECT (SELECT count(*) FROM Applications) + (SELECT count(*) FROM "
                                           "Planning_Applications)")),
                  QString::number(seed.records + 4))
            << log;
        EXPECT_EQ(queryText(QStringLiteral("SELECT count(*) FROM AssociatedApps")), QString::number(seed.links + 4))
            << log;
        EXPECT_EQ(filesIn(spool() / "inbox"), 0u) << job->output();
        EXPECT_EQ(filesIn(spool() / "failed"), 0u) << log;
        EXPECT_EQ(filesIn(spool() / "held"), 0u) << log;
    }

    // The records and links a new sample database holds before any document.
    Seed seedRecords()
    {
        const fs::path file = dir() / "seed.sqlite3";
        const auto made =
            quorvane::test::runProgram(QString::fromStdString((sourceDir() / "db/create-sqlite").string()),
                                       {QString::fromStdString(file.string())});
        EXPECT_EQ(made.exitCode, 0) << made.err.join(u'\n').toStdString();
        auto connection = ado::Connection::create();
        connection->Open(QStringLiteral("Provider=SQLite;Data Source=") + QString::fromStdString(file.string()));
        auto rs = connection->Execute(
            QStringLiteral("SELECT (SELECT count(*) FROM Applications) + (SELECT count(*) FROM Planning_Applications), "
                           "(SELECT count(*) FROM AssociatedApps)"));
        const Seed seed{vb::CLng(rs->Fields(0).Value()), vb::CLng(rs->Fields(1).Value())};
        connection->Close();
        return seed;
    }

    // Waits until the script has started both programs; their process ids as it printed them.
    static void waitUntilRunning(BackgroundProcess& job, pid_t& server, pid_t& listener)
    {
        ASSERT_TRUE(job.waitForOutputLine("QuorvanePortvigil started in Auto Register mode", JobLimit))
            << job.describe();
        server = printedPid(job.output(), "zuduzuru-server");
        listener = printedPid(job.output(), "QuorvanePortvigil");
        ASSERT_GT(server, 0) << job.output();
        ASSERT_GT(listener, 0) << job.output();
    }

    // A setting of the listener as the run's registry store holds it.
    QString setting(const char* name) const
    {
        const auto run = quorvane::test::runProgram(
            QString::fromStdString((buildDir() / "platform/com/tools/comcall").string()),
            {QStringLiteral("--registry"), QString::fromStdString((store() / "registry.sqlite3").string()),
             QStringLiteral("TNCommon362.RegistryFunctions"), QStringLiteral("call"), QStringLiteral("QueryValue"),
             QStringLiteral("l:-2147483645"), QStringLiteral(".DEFAULT\\SOFTWARE\\Quorvane\\Portvigil\\"),
             QString::fromUtf8(name)});
        EXPECT_EQ(run.exitCode, 0) << run.err.join(u'\n').toStdString();
        return run.out.value(0);
    }
};

TEST_F(RunCommandTest, TheJobRegistersTheSampleDocumentsAndAnInterruptEndsBothPrograms)
{
    const auto job = startJob();
    pid_t server = 0;
    pid_t listener = 0;
    ASSERT_NO_FATAL_FAILURE(waitUntilRunning(*job, server, listener));

    // Every sample document is filed in done/, with no failure on the way.
    const auto deadline = std::chrono::steady_clock::now() + JobLimit;
    while (filesIn(spool() / "done") < 4 && filesIn(spool() / "failed") == 0 && filesIn(spool() / "held") == 0
           && job->running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(200ms);
    EXPECT_EQ(filesIn(spool() / "done"), 4u) << job->describe() << read(store() / "Portvigil_RegistrationLog.txt");
    EXPECT_EQ(filesIn(spool() / "failed"), 0u);
    EXPECT_EQ(filesIn(spool() / "held"), 0u);
    EXPECT_EQ(filesIn(spool() / "inbox"), 0u);

    // Each document is a new record under its own submission number, named in the log.
    const std::string log = read(store() / "Portvigil_RegistrationLog.txt");
    const struct {
        const char* table;
        const char* subId;
    } documents[] = {
        {"Applications", "SAP-2004-000123"},
        {"Applications", "SAP-2004-000187"},
        {"Planning_Applications", "PP-0004711"},
        {"Planning_Applications", "PP-0004802"},
    };
    for (const auto& d : documents) {
        const QString reference = queryText(QStringLiteral("SELECT AltRef FROM %1 WHERE SubID = '%2'")
                                                .arg(QString::fromUtf8(d.table), QString::fromUtf8(d.subId)));
        ASSERT_NE(reference, QStringLiteral("(none)")) << d.subId << "\n" << log;
        const std::string line = "Record no: " + reference.toStdString() + " created and updated";
        EXPECT_NE(log.find(line), std::string::npos) << d.subId << "\n" << log;
        // The script shows each registration as it happens.
        EXPECT_TRUE(job->waitForOutputLine("Portvigil: " + line, JobLimit)) << job->describe();
    }
    EXPECT_FALSE(fs::exists(sourceDir() / "listener/samples/templates/Portvigil_RegistrationLog.txt"));
    // Counts and the floor area are stored as the documents give them.
    EXPECT_EQ(queryText(QStringLiteral("SELECT quote(NO_OF_PLOTS) || '|' || quote(FloorArea) FROM Applications "
                                       "WHERE SubID = 'SAP-2004-000123'")),
              QStringLiteral("1|42.5"));
    EXPECT_EQ(queryText(QStringLiteral("SELECT quote(NO_OF_DWELLINGS) FROM Planning_Applications WHERE SubID = "
                                       "'PP-0004711'")),
              QStringLiteral("2"));

    // Ctrl-C: the script ends both programs by their ids and itself with 0.
    ASSERT_EQ(::kill(job->pid(), SIGINT), 0);
    const auto ending = job->waitForExit(JobLimit);
    ASSERT_TRUE(ending) << job->describe();
    EXPECT_EQ(ending->exitCode, 0) << job->output();
    EXPECT_TRUE(gone(server)) << server;
    EXPECT_TRUE(gone(listener)) << listener;
    EXPECT_NE(job->output().find("QuorvanePortvigil (pid " + std::to_string(listener) + ") ended\n"), std::string::npos)
        << job->output();
    EXPECT_NE(job->output().find("zuduzuru-server (pid " + std::to_string(server) + ") ended\n"), std::string::npos)
        << job->output();

    // The listener saved the settings it ran with at its shut-down: the script writes them
    // without a terminator, the listener with one.
    const QChar terminator(u'\0');
    EXPECT_EQ(setting("ProgramMode"), QStringLiteral("String: 2") + terminator);
    EXPECT_EQ(setting("TemplateStore"),
              QStringLiteral("String: ") + QString::fromStdString(store().string()) + terminator);
    EXPECT_EQ(setting("PlanningAppCode"), QStringLiteral("String: TP") + terminator);
}

// Each step of a registration in the listener, and of a delivery in the server, is where that
// program is killed in turn (one case per step); the next run registers every document once,
// and the one that was under way leaves no record behind.
class RunCommandKillTest : public RunCommandTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(RunCommandKillTest, TheNextRunRegistersEachDocumentOnce)
{
#ifndef QUORVANE_FAULT_POINTS
    GTEST_SKIP() << "the programs were built without their kill points";
#endif
    stopAtThenRunAgain(GetParam(), seedRecords());
}

std::string stepName(const ::testing::TestParamInfo<const char*>& info)
{
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(ListenerSteps, RunCommandKillTest,
                         ::testing::Values("listener-created", "listener-linked", "listener-prepared",
                                           "listener-committed", "listener-answering", "listener-answered"),
                         stepName);
INSTANTIATE_TEST_SUITE_P(ServerSteps, RunCommandKillTest,
                         ::testing::Values("server-delivered", "server-answered", "server-recorded", "server-moved",
                                           "server-filed"),
                         stepName);

// "Shut Down " from the tray ends the listener on its own: the script then ends the server and
// itself with 0.
TEST_F(RunCommandTest, TheListenerEndingOnItsOwnEndsTheJob)
{
    const auto job = startJob();
    pid_t server = 0;
    pid_t listener = 0;
    ASSERT_NO_FATAL_FAILURE(waitUntilRunning(*job, server, listener));

    // SIGTERM takes the listener down the way of "Shut Down ".
    ASSERT_EQ(::kill(listener, SIGTERM), 0);
    const auto ending = job->waitForExit(JobLimit);
    ASSERT_TRUE(ending) << job->describe();
    EXPECT_EQ(ending->exitCode, 0) << job->output();
    EXPECT_TRUE(gone(server)) << server;
    EXPECT_NE(job->output().find("run.sh: QuorvanePortvigil was shut down\n"), std::string::npos) << job->output();
}

// A document server of the same user already serves another inbox: the job does not start
// beside it, says why and leaves that server running.
TEST_F(RunCommandTest, AServerAlreadyRunningStopsTheJobFromStarting)
{
    BackgroundProcess other(buildDir() / "standins/zuduzuru/zuduzuru-server");
    ASSERT_TRUE(other.waitForOutputLine("listening on")) << other.describe();

    const auto job = startJob();
    const auto ending = job->waitForExit(JobLimit);
    ASSERT_TRUE(ending) << job->describe();
    EXPECT_EQ(ending->exitCode, 1) << job->output();
    EXPECT_NE(job->output().find("a server is already running for this user"), std::string::npos) << job->output();
    EXPECT_NE(job->output().find("run.sh: zuduzuru-server did not start"), std::string::npos) << job->output();
    EXPECT_EQ(job->output().find("QuorvanePortvigil started"), std::string::npos) << job->output();
    EXPECT_TRUE(other.running()) << other.describe();
}

TEST_F(RunCommandTest, ABadCommandLineOrAMissingBuildEndsWithTwo)
{
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{QStringLiteral("--bogus")}, "usage: ./run.sh"},
        {{QStringLiteral("--no-build"), QStringLiteral("a"), QStringLiteral("b")}, "usage: ./run.sh"},
        {{QStringLiteral("--no-build"), QString::fromStdString((dir() / "nothing").string())}, "no build folder"},
        {{QStringLiteral("--no-build"), QString::fromStdString(dir().string())}, "holds no complete build"},
    };
    for (const auto& c : cases) {
        const auto run = quorvane::test::runProgram(QString::fromStdString(script().string()), c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.join(u'\n').contains(QString::fromUtf8(c.message))) << run.err.join(u'\n').toStdString();
    }
    EXPECT_FALSE(fs::exists(data() / "sample.sqlite3"));
}

} // namespace
