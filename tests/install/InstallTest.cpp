// The install rules put the programs, the component libraries and the job's files in the
// usual places, and the installed tree runs the job on its own: for a user with nothing set
// up, quorvane-run registers the installed components in the user's registry store, writes
// the sample settings and registers the sample documents.
#include "InstalledTree.h"
#include "tests/fixtures/BackgroundProcess.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

#include <gtest/gtest.h>

#include <QFile>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

namespace fs = std::filesystem;
using quorvane::test::BackgroundProcess;
using quorvane::test::InstalledTree;
using quorvane::test::runProgram;
using quorvane::test::text;
using namespace std::chrono_literals;

// Long enough for a sanitizer build on a busy machine; only a broken job waits this long.
constexpr auto JobLimit = std::chrono::minutes(3);

class InstallTest : public quorvane::test::IsolatedTest {
protected:
    InstalledTree tree() const { return {dir() / "stage/usr"}; }
    // The data folder of a user who has never run the system.
    fs::path userData() const { return dir() / "new-user"; }
    fs::path database() const { return userData() / "quorvane/sample.sqlite3"; }

    // The first value of a query on the job's database; "(none)" when it finds no row.
    QString queryText(const QString& sql) const
    {
        auto connection = ado::Connection::create();
        connection->Open(QStringLiteral("Provider=SQLite;Data Source=") + text(database()));
        auto rs = connection->Execute(sql);
        const QString value = rs->Eof() ? QStringLiteral("(none)") : vb::CStr(rs->Fields(0).Value());
        connection->Close();
        return value;
    }

    // The installed environment of the new user: nothing of the test's own store or logs.
    BackgroundProcess::Environment newUser() const
    {
        return {{"XDG_DATA_HOME", userData().string()},
                {"QUORVANE_REGISTRY", std::nullopt},
                {"QUORVANE_LOG_FOLDER", std::nullopt},
                {"QT_QPA_PLATFORM", std::nullopt},
                {"DISPLAY", std::nullopt},
                {"WAYLAND_DISPLAY", std::nullopt}};
    }
};

TEST_F(InstallTest, TheInstalledTreeRunsTheJobForAUserWithNothingSetUp)
{
    const auto install = quorvane::test::installBuild(dir() / "stage");
    ASSERT_EQ(install.exitCode, 0) << install.err.join(u'\n').toStdString();
    const InstalledTree installed = tree();

    const fs::path expected[] = {
        installed.programs() / "comcall",
        installed.programs() / "zuduzuru-server",
        installed.programs() / "QuorvanePortvigil",
        installed.programs() / "discstart2",
        installed.programs() / "quorvane-run",
        installed.components() / "libTNCommon362.so",
        installed.components() / "libqdlDefaults362.so",
        installed.components() / "libQuorvaneAdo.so",
        installed.components() / "libPlanningPortalTransform.so",
        installed.components() / "libZuduZuruClient.so",
        installed.components() / "zuduzuru-server",
        installed.data() / "quorvane/run.sh",
        installed.data() / "quorvane/db/create-sqlite",
        installed.data() / "quorvane/db/sqlite/schema.sql",
        installed.data() / "quorvane/db/sqlserver/schema.sql",
        installed.data() / "quorvane/templates/DGSAPFULL.csv",
        installed.data() / "quorvane/rules/OutputTemplate.xml",
        installed.data() / "quorvane/samples/DGSAPFULL.xml",
        installed.data() / "applications/quorvane-portvigil.desktop",
        installed.data() / "icons/hicolor/scalable/apps/quorvane-portvigil.svg",
    };
    for (const fs::path& file : expected)
        EXPECT_TRUE(fs::exists(file)) << file;
    // The desktop entry starts the program where the package puts it.
    QFile entry(text(installed.data() / "applications/quorvane-portvigil.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString entryText = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(entryText.contains(QStringLiteral("\nExec=/usr/") + QStringLiteral(INSTALL_BINDIR)
                                   + QStringLiteral("/QuorvanePortvigil\n")))
        << entryText.toStdString();
    EXPECT_TRUE(entryText.contains(QStringLiteral("\nIcon=quorvane-portvigil\n"))) << entryText.toStdString();

    // The job from the installed tree, as a new user starts it.
    BackgroundProcess job(installed.programs() / "quorvane-run", {}, newUser());
    ASSERT_TRUE(job.waitForOutputLine("QuorvanePortvigil started in Auto Register mode", JobLimit)) << job.describe();
    // A sample document becomes a record, linked in AssociatedApps.
    const QString record = QStringLiteral("SELECT AltRef FROM Applications WHERE SubID = 'SAP-2004-000123'");
    const auto deadline = std::chrono::steady_clock::now() + JobLimit;
    QString reference = QStringLiteral("(none)");
    while (job.running() && std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(database()))
            reference = queryText(record);
        if (reference != u"(none)"
            && queryText(QStringLiteral("SELECT COUNT(*) FROM AssociatedApps WHERE AltRef1 = '%1'").arg(reference))
                != u"0")
            break;
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_NE(reference, QStringLiteral("(none)")) << job.describe();
    EXPECT_EQ(
        queryText(QStringLiteral("SELECT DescriptionOfLink FROM AssociatedApps WHERE AltRef1 = '%1'").arg(reference)),
        QStringLiteral("Submit-A_Plan"));
    ASSERT_EQ(::kill(job.pid(), SIGINT), 0);
    const auto ending = job.waitForExit(JobLimit);
    ASSERT_TRUE(ending) << job.describe();
    EXPECT_EQ(ending->exitCode, 0) << job.describe();

    // The components and the settings are in the user's own store, where the listener started
    // from the desktop finds them.
    const fs::path userStore = userData() / "quorvane/registry.sqlite3";
    ASSERT_TRUE(fs::exists(userStore));
    QProcessEnvironment user = QProcessEnvironment::systemEnvironment();
    user.insert(QStringLiteral("XDG_DATA_HOME"), text(userData()));
    user.remove(QStringLiteral("QUORVANE_REGISTRY"));
    const auto setting =
        runProgram(text(installed.programs() / "comcall"),
                   {QStringLiteral("TNCommon362.RegistryFunctions"), QStringLiteral("call"),
                    QStringLiteral("QueryValue"), QStringLiteral("l:-2147483645"),
                    QStringLiteral(".DEFAULT\\SOFTWARE\\Quorvane\\Portvigil\\"), QStringLiteral("TemplateStore")},
                   user);
    EXPECT_EQ(setting.exitCode, 0) << setting.err.join(u'\n').toStdString();
    EXPECT_TRUE(setting.out.value(0).startsWith(QStringLiteral("String: ") + text(userData() / "quorvane/portvigil")))
        << setting.out.join(u'\n').toStdString();
}

} // namespace
