/*
 * Drives the administration window as a user would, on a database file that belongs to the test.
 * The helpers for the list, the tree and the buttons all go through window(), which opens cnMain
 * if needed and so creates the database on first use. A test that wants it without sample data
 * must therefore call emptyDatabase() before the first call that reaches database(). addDefault,
 * stored and count work on the same file through the test's own connection.
 */
#include "AdminTest.h"

#include "tests/fixtures/ado/SampleDatabase.h"
#include "tests/fixtures/qt/SampleDatabase.h"

#include "defaults/admin/clsDefaultsManagement.h"
#include "defaults/admin/envMain.h"
#include "defaults/admin/frmManagement.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/data/DataCombo.h"
#include "platform/vb/Conversions.h"

#include <QAbstractButton>

namespace admintest {

AdminTest::AdminTest()
{
    defaults::resetManagementThread();
}

// Runs before m_database is released and before UiTest's own destructor.
AdminTest::~AdminTest()
{
    defaults::resetManagementThread();
}

QString AdminTest::connectionString() const
{
    return QStringLiteral("Provider=SQLite;Data Source=") + QString::fromStdString(databaseFile().string());
}

std::shared_ptr<ado::Connection> AdminTest::database()
{
    if (!m_database) {
        quorvane::test::createDatabase(databaseFile(), !m_seed);
        m_database = ado::Connection::create();
        m_database->Open(connectionString());
    }
    return m_database;
}

defaults::frmManagement& AdminTest::window()
{
    defaults::envMain& environment = defaults::envMain::instance();
    // Only a closed cnMain is replaced, so repeated calls keep the connection the form already
    // uses. It is set before Load so that code run on loading finds it open.
    if (environment.cnMain()->State() == 0)
        environment.setCnMain(database()->openSibling());
    defaults::frmManagement& form = defaults::frmManagement::Default();
    form.Load();
    form.show();
    return form;
}

void AdminTest::chooseApplication(const QString& description)
{
    auto* combo = find<ui::DataCombo>(window(), QStringLiteral("cboAppCode"));
    const int index = combo->findText(description);
    // The assertion leaves only this function; the calling test goes on with the failure recorded.
    ASSERT_GE(index, 0) << description.toStdString();
    combo->setCurrentIndex(index);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand.
    emit combo->activated(index);
}

ui::TreeView& AdminTest::tree()
{
    return *find<ui::TreeView>(window(), QStringLiteral("tvwDefaults"));
}

ui::Node* AdminTest::node(const QString& recordType, const QString& field)
{
    using defaults::frmManagement;
    // Worked off as a queue, level by level, so the match nearest the root wins.
    QList<QTreeWidgetItem*> pending;
    for (int i = 0; i < tree().topLevelItemCount(); ++i)
        pending << tree().topLevelItem(i);
    while (!pending.isEmpty()) {
        QTreeWidgetItem* item = pending.takeFirst();
        const auto kind = static_cast<frmManagement::NodeKind>(item->data(0, frmManagement::KindRole).toInt());
        const bool wanted =
            field.isEmpty() ? kind == frmManagement::NodeKind::RecordType : kind == frmManagement::NodeKind::Field;
        if (wanted && item->data(0, frmManagement::RecordTypeRole).toString() == recordType
            && (field.isEmpty() || item->data(0, frmManagement::FieldRole).toString() == field))
            return static_cast<ui::Node*>(item);
        for (int i = 0; i < item->childCount(); ++i)
            pending << item->child(i);
    }
    // An ASSERT macro cannot be used in a function that returns a value, so the failure is
    // recorded and null goes back, which click() ignores.
    ADD_FAILURE() << "no node " << recordType.toStdString() << " " << field.toStdString();
    return nullptr;
}

void AdminTest::click(ui::Node* node)
{
    if (!node)
        return;
    tree().setSelectedItem(node);
    // Selecting from code does not send itemClicked, so the click is emitted separately.
    emit tree().itemClicked(node, 0);
}

void AdminTest::press(const QString& button)
{
    // Qt's click() does nothing on a disabled button, so such a press shows up only as a missing
    // effect.
    find<QAbstractButton>(window(), button)->click();
}

void AdminTest::addDefault(const QString& appCode, const QString& recordType, const QString& field, int kind,
                           const QString& value, const QString& table)
{
    // The table name is the last parameter here but the third value bound.
    database()->Execute(QStringLiteral("INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, "
                                       "DefaultType, DefaultValue) VALUES (?, ?, ?, ?, ?, ?)"),
                        {appCode, recordType, table, field, static_cast<int32_t>(kind), value});
}

QString AdminTest::stored(const QString& appCode, const QString& recordType, const QString& field,
                          const QString& column)
{
    // A column name cannot be bound as a parameter, so it is put into the text; the three values
    // are bound.
    return quorvane::test::SampleDatabase::scalarText(
        *database(),
        QStringLiteral("SELECT %1 FROM qsysDefaultsMain WHERE AppCode = ? AND AppDefaultType = ? AND FieldName = ?")
            .arg(column),
        {appCode, recordType, field});
}

int AdminTest::count(const QString& sql)
{
    return vb::CLng(quorvane::test::SampleDatabase::scalar(*database(), sql));
}

} // namespace admintest

// The system's font configuration library keeps what it parsed from its configuration files
// for the life of the process and never frees it; that is not a leak of this program.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer looks the function up by its plain C name and drops leaks whose call stack
    // matches the pattern.
    return "leak:libfontconfig.so\n";
}
