// The administration object: the client's connection, the stored settings, the component-wide
// object and the opening of the window.
#include "AdminTest.h"

#include "tests/fixtures/qt/SampleDatabase.h"

#include "defaults/admin/clsDefaultsManagement.h"
#include "defaults/admin/envMain.h"
#include "defaults/admin/frmManagement.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Form.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/data/DataCombo.h"
#include "platform/ui/data/DataGrid.h"
#include "platform/vb/Conversions.h"

#include <QProcess>
#include <QProcessEnvironment>

#include "BuiltPaths.h"

namespace {

using admintest::AdminTest;
using defaults::clsDefaultsManagement;
using quorvane::test::raisedBy;

// The tests use the object as a client does and look at the window only from inside a modal
// handler. What the handler sees is kept in the fixture, since the form is closed by the time
// ShowManagement returns.
class clsDefaultsManagementTest : public AdminTest {
protected:
    // The application list the window showed when it came up.
    QStringList shownApplications;
    // Registers the handler and returns at once, so it has to be called before ShowManagement,
    // which then runs it. The texts are appended to shownApplications, so a test that opens the
    // window twice clears the list in between.
    void expectWindow()
    {
        modals().expect(QStringLiteral("frmManagement"), [this](ui::Form& form) {
            EXPECT_EQ(form.Caption(), QStringLiteral("Defaults Management"));
            auto* combo = find<ui::DataCombo>(form, QStringLiteral("cboAppCode"));
            for (int i = 0; i < combo->count(); ++i)
                shownApplications << combo->itemText(i);
            // Unloading ends the modal display and lets ShowManagement return to the test.
            form.Unload();
        });
    }
};

TEST_F(clsDefaultsManagementTest, DBConnectionIsMadeOnceWhenReadBeforeItIsSet)
{
    auto object = clsDefaultsManagement::create();
    const auto first = object->DBConnection();
    EXPECT_EQ(first->State(), ado::adStateClosed);
    // Clients set the string or open the connection through this getter, and that would be lost if
    // each read made a new one.
    EXPECT_EQ(object->DBConnection(), first);
}

TEST_F(clsDefaultsManagementTest, SettingDBConnectionReopensItWithoutATimeLimit)
{
    auto object = clsDefaultsManagement::create();
    // Open: closed and opened again from the string it was opened with.
    database();
    auto open = ado::Connection::create();
    open->Open(connectionString());
    object->setDBConnection(open);
    EXPECT_EQ(object->DBConnection(), open);
    EXPECT_EQ(open->State(), ado::adStateOpen);
    // In ADO a command timeout of 0 lets a statement run for as long as it needs. It is set on the
    // client's own connection object, not on a copy.
    EXPECT_EQ(open->CommandTimeout(), 0);
    EXPECT_EQ(vb::CLng(open->Execute(QStringLiteral("SELECT COUNT(*) FROM qsysSequences"))->Fields(0).Value()), 3);

    // Closed, holding a string: opened, not refused for being closed.
    auto closed = ado::Connection::create();
    closed->setConnectionString(connectionString());
    object->setDBConnection(closed);
    EXPECT_EQ(closed->State(), ado::adStateOpen);

    // Closed without a string: the data-access error reaches the client.
    EXPECT_NE(raisedBy([&] { object->setDBConnection(ado::Connection::create()); }).number(), 0);
}

TEST_F(clsDefaultsManagementTest, SettingsAreStoredAndTheLastObjectIsTheComponentsObject)
{
    auto first = clsDefaultsManagement::create();
    EXPECT_EQ(defaults::g_objManagement(), first);
    // Creating an object replaces the component-wide one, but the first stays usable and takes the
    // settings below.
    auto second = clsDefaultsManagement::create();
    EXPECT_EQ(defaults::g_objManagement(), second);

    vb::Variant args[1];
    const struct {
        const char* member;
        vb::Variant value;
    } cases[] = {{"DBType", vb::Variant(int32_t(2))},
                 {"DatabaseName", vb::Variant("Quorvane")},
                 {"DBOwner", vb::Variant("planning")}};
    for (const auto& c : cases) {
        args[0] = c.value;
        first->invoke(QString::fromLatin1(c.member), com::CallKind::PropertyLet, args);
        // Set and read go by member name, as a late-bound client does it. Both sides are turned
        // into text, so the number 2 is compared as "2" and one loop serves numbers and strings.
        EXPECT_EQ(vb::CStr(first->invoke(QString::fromLatin1(c.member), com::CallKind::PropertyGet)), vb::CStr(c.value))
            << c.member;
    }
    // The settings belong to one object: the second never received an owner, though the first now
    // holds "planning".
    EXPECT_EQ(second->DBOwner(), QString());
    EXPECT_EQ(first->DBConnection()->State(), ado::adStateClosed);
}

TEST_F(clsDefaultsManagementTest, ShowManagementWithoutAConnectionStringShowsNoWindow)
{
    auto object = clsDefaultsManagement::create();
    // The error of the failed opening reaches the caller. No modal handler is registered, because
    // the failure has to come before the window is shown.
    EXPECT_NE(raisedBy([&] { object->ShowManagement(); }).number(), 0);
    EXPECT_EQ(defaults::envMain::instance().cnMain()->State(), ado::adStateClosed);
}

TEST_F(clsDefaultsManagementTest, ShowManagementOpensTheConnectionsAndShowsTheWindow)
{
    database();
    auto first = clsDefaultsManagement::create();
    // Only the string is set; the connection itself is left closed.
    first->DBConnection()->setConnectionString(connectionString());
    // The object made last is the component's: its closed connection is opened with the same
    // string as the one shown.
    auto last = clsDefaultsManagement::create();
    expectWindow();
    first->ShowManagement();
    // Only the component's object gets its connection opened; the caller's string fed cnMain.
    EXPECT_EQ(first->DBConnection()->State(), ado::adStateClosed);
    EXPECT_EQ(last->DBConnection()->State(), ado::adStateOpen);
    EXPECT_EQ(shownApplications, (QStringList{"TarnCONTROL Building Control", "TarnPLANNING Development Control"}));

    // cnMain stays on the database it was first opened on.
    const auto other = dir() / "other.sqlite3";
    quorvane::test::createDatabase(other, true);
    auto third = clsDefaultsManagement::create();
    // This client opens its connection itself and on another file, so the call below meets an open
    // connection that points away from the one cnMain already has.
    third->DBConnection()->Open(QStringLiteral("Provider=SQLite;Data Source=")
                                + QString::fromStdString(other.string()));
    // The handler appends, so without this the two applications would be counted as four.
    shownApplications.clear();
    expectWindow();
    third->ShowManagement();
    EXPECT_EQ(shownApplications.size(), 2);
}

TEST_F(clsDefaultsManagementTest, AnOpenClientConnectionGivesTheAdministrationASiblingOfIt)
{
    database();
    auto object = clsDefaultsManagement::create();
    auto client = ado::Connection::create();
    client->Open(connectionString());
    object->setDBConnection(client);
    expectWindow();
    object->ShowManagement();
    const auto cnMain = defaults::envMain::instance().cnMain();
    // cnMain is a second connection to the same database: closing it leaves the client's own
    // connection open, while both see the same data.
    EXPECT_NE(cnMain, client);
    EXPECT_TRUE(cnMain->sameTarget(*client));
}

// comcall cannot show the window without a person; it reaches the rest by name.
TEST_F(clsDefaultsManagementTest, ComcallReachesTheObjectByName)
{
    database();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child process starts without a display or a Qt platform choice, so these calls have to
    // work with no screen.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    // After the class name come verbs, carried out in the order given: call runs a member, get
    // reads one and let sets one. A dotted name goes through the object's connection. The l:
    // prefix makes the value a Long, as the "Long: 2" read back shows; plain text stays a String.
    process.start(QStringLiteral(COMCALL_PROGRAM),
                  {"--registry",
                   QStringLiteral(BUILD_REGISTRY),
                   "qdlDefaults362.clsDefaultsManagement",
                   "call",
                   "DBConnection.Open",
                   connectionString(),
                   "get",
                   "DBConnection.State",
                   "let",
                   "DBType",
                   "l:2",
                   "get",
                   "DBType",
                   "let",
                   "DatabaseName",
                   "Quorvane",
                   "get",
                   "DatabaseName",
                   "let",
                   "DBOwner",
                   "dbo",
                   "get",
                   "DBOwner"});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    // The call and the four gets print one line each and a let prints nothing, which makes five.
    // Open has no result and gives "Empty: "; the 1 after it is adStateOpen.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              (QStringList{"Empty: ", "Long: 1", "Long: 2", "String: Quorvane", "String: dbo"}))
        << err.toStdString();
}

} // namespace

namespace {

// What the administrator does on a desktop, end to end: the edited literal and sequence are what
// the next record creation, in another process, uses.
TEST_F(clsDefaultsManagementTest, EditsMadeInTheWindowReachTheNextCreatedRecord)
{
    database();
    auto object = clsDefaultsManagement::create();
    object->DBConnection()->setConnectionString(connectionString());
    modals().expect(QStringLiteral("frmManagement"), [this](ui::Form& form) {
        auto& window = static_cast<defaults::frmManagement&>(form);
        chooseApplication("TarnCONTROL Building Control");
        click(node("Full Plans", "APPLICATION_TYPE"));
        find<ui::TextBox>(window, "txtLiteralValue")->setText("FX");
        press("cmdSaveChanges");
        find<ui::TabStrip>(window, "tabDefaults")->setSelectedIndex(2);
        auto* grid = find<ui::DataGrid>(window, "grdSequences");
        grid->setRow(0);
        grid->setCol(1);
        grid->setText("60");
        // The row is not left after the typing, so the unloading has to write the 60; the number
        // created below depends on it.
        window.Unload();
    });
    object->ShowManagement();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets Qt run without a display. As comcall is another process, the
    // edits can reach it only through the database.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(COMCALL_PROGRAM),
                  {"--registry", QStringLiteral(BUILD_REGISTRY), "qdlDefaults362.clsCreateNewRecord", "let", "AppCode",
                   "TC", "let", "DBType", "l:1", "call", "DBConnection.Open", connectionString(), "let",
                   "AppDefaultType", "Full Plans", "call", "CreateRecord", ""});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).split('\n').value(1),
              QStringLiteral("String: FP/06/0061"));
    const auto record = database()->Execute(
        QStringLiteral("SELECT APPLICATION_TYPE, RefNo FROM Applications WHERE AltRef = 'FP/06/0061'"));
    ASSERT_FALSE(record->Eof());
    // FX is the literal saved in the window, and 61 follows the 60 typed in the grid.
    EXPECT_EQ(vb::CStr(record->Fields(0).Value()), QStringLiteral("FX"));
    EXPECT_EQ(vb::CLng(record->Fields(1).Value()), 61);
}

} // namespace
