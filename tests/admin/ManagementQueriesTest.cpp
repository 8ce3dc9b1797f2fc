// The administration's statements and its default editor, without the window: the statements
// name their tables as each server delimits them and run with their values bound on a real
// database; the editor loads, refuses and saves a default on a frame of its own.
#include "AdminTest.h"

#include "defaults/admin/DefaultEditor.h"
#include "defaults/admin/ManagementQueries.h"
#include "defaults/admin/envMain.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/VbConstants.h"
#include "platform/ui/data/DataCombo.h"
#include "platform/vb/Conversions.h"

#include <QComboBox>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace {

using admintest::AdminTest;
using defaults::DefaultEditor;
using defaults::ManagementQueries;

// The description under which the register holds the sample's application: applicationCode turns
// it into "TC", and the editor is given it, and hands it back, in place of the code.
const QString buildingControl = QStringLiteral("TarnCONTROL Building Control");

// Fixture for the statement tests and base of the editor's. Statements are run on database(),
// while lookups made through envMain use cnMain, a second connection to the same data.
class ManagementQueriesTest : public AdminTest {
protected:
    // cnMain open on the test's database, as the administration opens it.
    defaults::envMain& environment()
    {
        // instance() hands out one shared object, so an open cnMain is kept and only a closed one
        // is replaced. Repeated calls within a test, such as those made by fieldsOf, therefore
        // stay on one connection.
        defaults::envMain& environment = defaults::envMain::instance();
        if (environment.cnMain()->State() == ado::adStateClosed)
            environment.setCnMain(database()->openSibling());
        return environment;
    }
    // The fields of one record type in the order the statement returns them. The tests compare
    // whole lists, so a copy has to match its source in order as well as in content.
    QStringList fieldsOf(const QString& appCode, const QString& recordType)
    {
        QStringList fields;
        const auto rows = database()->Execute(environment().queries().recordTypeFields(), {appCode, recordType});
        for (; !rows->Eof(); rows->MoveNext())
            fields << vb::CStr(rows->Fields(0).Value());
        return fields;
    }
};

TEST_F(ManagementQueriesTest, EveryStatementNamesItsTableAsTheServerDelimitsItAndBindsItsValues)
{
    struct Case {
        const char* statement;
        // Holds a pointer to a member function, called below with the ManagementQueries of the
        // dialect in turn, so one table serves both servers.
        std::function<QString(const ManagementQueries&)> text;
        const char* table;
        // How many "?" the statement must hold, which is also how many parameters a caller has to
        // pass.
        int values;
    };
    const Case cases[] = {
        {"applicationCode", &ManagementQueries::applicationCode, "zstblAddToSQL", 1},
        {"registerRow", &ManagementQueries::registerRow, "zstblAddToSQL", 1},
        {"configuredFields", &ManagementQueries::configuredFields, "qsysDefaultsMain", 1},
        {"recordTypeFields", &ManagementQueries::recordTypeFields, "qsysDefaultsMain", 2},
        {"fieldDefault", &ManagementQueries::fieldDefault, "qsysDefaultsMain", 3},
        {"copyRecordType", &ManagementQueries::copyRecordType, "qsysDefaultsMain", 3},
        {"deleteRecordType", &ManagementQueries::deleteRecordType, "qsysDefaultsMain", 2},
        {"deleteFieldDefault", &ManagementQueries::deleteFieldDefault, "qsysDefaultsMain", 3},
    };
    for (const ado::Dialect* dialect : {&ado::Dialect::sqlServer(), &ado::Dialect::sqlite()}) {
        const ManagementQueries queries(*dialect);
        for (const Case& c : cases) {
            SCOPED_TRACE(dialect->name().toStdString() + " " + c.statement);
            const QString text = c.text(queries);
            // The space in front makes the delimited name start a word: " [zstblAddToSQL]" passes
            // on SQL Server, while a name with an owner before it, as in "[dbo].[zstblAddToSQL]",
            // would not.
            EXPECT_TRUE(text.contains(QStringLiteral(" ") + dialect->quoteIdentifier(QString::fromLatin1(c.table))))
                << text.toStdString();
            EXPECT_EQ(text.count(QLatin1Char('?')), c.values) << text.toStdString();
            // Without a single quote there can be no string literal in the text, so a text value
            // can reach the server only as a parameter.
            EXPECT_FALSE(text.contains(QLatin1Char('\''))) << text.toStdString();
        }
    }
    // A key table on the register's server: a SQL Server database's dbo table, or the database
    // name as the owner elsewhere; a column name goes in delimited.
    const ManagementQueries sqlServer(ado::Dialect::sqlServer());
    // The number picks the form: 1 puts dbo between database and table, 2 uses the database name
    // itself as the owner.
    EXPECT_EQ(sqlServer.keyTable(QStringLiteral("Quorvane"), 1, QStringLiteral("Applications")),
              QStringLiteral("[Quorvane].[dbo].[Applications]"));
    EXPECT_EQ(sqlServer.keyTable(QStringLiteral("Quorvane"), 2, QStringLiteral("Applications")),
              QStringLiteral("[Quorvane].[Applications]"));
    // The table arrives already delimited, as keyTable returns it, and goes in as it is; the
    // column is delimited here, its "]" doubled, so a]b becomes [a]]b]. The condition 1 = 0
    // selects no row, leaving just the column's description to read.
    EXPECT_EQ(sqlServer.columnType(QStringLiteral("[Applications]"), QStringLiteral("a]b")),
              QStringLiteral("SELECT [a]]b] FROM [Applications] WHERE 1 = 0"));
    // On SQLite the database name and the owner drop out, even for kind 1.
    EXPECT_EQ(ManagementQueries(ado::Dialect::sqlite())
                  .keyTable(QStringLiteral("Quorvane"), 1, QStringLiteral("Applications")),
              QStringLiteral("\"Applications\""));
}

TEST_F(ManagementQueriesTest, TheRegisterIsLookedUpByDescriptionInOnePlace)
{
    defaults::envMain& env = environment();
    EXPECT_EQ(env.applicationCode(buildingControl), std::optional<QString>(QStringLiteral("TC")));
    // A description that is no application's, quotes and all, finds nothing and breaks nothing.
    for (const char* description : {"", "Nobody's application", "x' OR '1' = '1"}) {
        SCOPED_TRACE(description);
        EXPECT_EQ(env.applicationCode(QString::fromLatin1(description)), std::nullopt);
        EXPECT_FALSE(env.registeredApplication(QString::fromLatin1(description)).has_value());
    }
    const std::optional<defaults::RegisteredApplication> row = env.registeredApplication(buildingControl);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->applicationCode, QStringLiteral("TC"));
    EXPECT_EQ(row->keyTableName, QStringLiteral("Applications"));
    EXPECT_EQ(row->databaseName, QStringLiteral("Quorvane"));
    EXPECT_EQ(row->serverType, 1);
}

TEST_F(ManagementQueriesTest, ARecordTypeIsCopiedAndDeletedByTheStatementsOnARealDatabase)
{
    const ManagementQueries queries = environment().queries();
    const QStringList fullPlans = fieldsOf("TC", "Full Plans");
    // Stops the test if the source is not the expected seven fields; two empty lists would
    // otherwise compare equal below and prove nothing.
    ASSERT_EQ(fullPlans.size(), 7);
    // The new name comes first here, then the application code and the source type, whereas the
    // delete statements start with the code. The apostrophe in the name shows that it is bound.
    database()->Execute(queries.copyRecordType(),
                        {QStringLiteral("Plans' Copy"), QStringLiteral("TC"), QStringLiteral("Full Plans")});
    EXPECT_EQ(fieldsOf("TC", "Plans' Copy"), fullPlans);
    EXPECT_EQ(stored("TC", "Plans' Copy", "RefNo"), QStringLiteral("BCRefNo"));

    // Takes one field from the copy, leaving 7 - 1 = 6; the next delete removes the rest. The
    // source is read again at the end to show that neither touched it.
    database()->Execute(queries.deleteFieldDefault(),
                        {QStringLiteral("TC"), QStringLiteral("Plans' Copy"), QStringLiteral("RefNo")});
    EXPECT_EQ(stored("TC", "Plans' Copy", "RefNo"), QStringLiteral("<none>"));
    EXPECT_EQ(fieldsOf("TC", "Plans' Copy").size(), 6);
    database()->Execute(queries.deleteRecordType(), {QStringLiteral("TC"), QStringLiteral("Plans' Copy")});
    EXPECT_TRUE(fieldsOf("TC", "Plans' Copy").isEmpty());
    EXPECT_EQ(fieldsOf("TC", "Full Plans"), fullPlans);

    const auto shown = database()->Execute(queries.configuredFields(), {QStringLiteral("TC")});
    QStringList order;
    for (; !shown->Eof(); shown->MoveNext())
        order << vb::CStr(shown->Fields(QStringLiteral("AppDefaultType")).Value());
    // The 17 rows span the application's record types, so a type appears once for each of its
    // fields. is_sorted accepts such equal neighbours.
    EXPECT_EQ(order.size(), 17);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

// The editor on a frame of its own, with cnMain on the test's database.
class DefaultEditorTest : public ManagementQueriesTest {
protected:
    // cnMain has to be open before the editor is built, so environment() is called first.
    DefaultEditorTest() : m_frame(std::make_unique<QWidget>())
    {
        environment();
        m_editor = new DefaultEditor(*m_frame);
    }
    DefaultEditor& editor() { return *m_editor; }
    // findChild returns null for an unknown name and the result is dereferenced at once, so the
    // name must be that of a text box inside the frame.
    ui::TextBox& box(const char* name) { return *m_frame->findChild<ui::TextBox*>(QString::fromLatin1(name)); }
    // Picks the option by its Index(), not by its place among the children. A kind that no button
    // carries leaves the choice as it was.
    void choose(int kind)
    {
        for (ui::OptionButton* option : m_frame->findChildren<ui::OptionButton*>())
            if (option->Index() == kind)
                option->setValue(true);
    }

private:
    std::unique_ptr<QWidget> m_frame;
    DefaultEditor* m_editor = nullptr;
};

TEST_F(DefaultEditorTest, ANewDefaultIsRefusedUntilCompleteThenSaved)
{
    editor().startNew(QStringLiteral("Full Plans"), buildingControl);
    EXPECT_TRUE(editor().newDefault());
    EXPECT_EQ(editor().selectedOption(), 1);
    EXPECT_GT(editor().cboFields().count(), 0);
    // No field is chosen yet, and none is until the refusals below are done. Kinds 1 to 6 still
    // complain of their missing value, so that is checked before the field.
    EXPECT_EQ(editor().cboFields().currentIndex(), -1);

    struct Refusal {
        int kind;
        const char* message;
    };
    const Refusal refusals[] = {
        {1, "You must enter a literal value for the record to be saved"},
        {2, "You must select a sequence for the record to be saved"},
        {3, "You must enter an expression for the record to be saved"},
        {4, "You must enter a composite expression for the record to be saved"},
        {5, "You must enter prompt text for the record to be saved"},
        {6, "You must enter prompt text for the record to be saved"},
        {7, "You must select a field for the record to be saved"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.kind);
        choose(r.kind);
        // The answer is set up before SaveDefault, which shows the message while it runs.
        prompter().expectMsgBox(QString::fromLatin1(r.message), ui::vbInformation, QStringLiteral("Defaults"),
                                ui::vbOK);
        EXPECT_FALSE(editor().SaveDefault({}));
    }
    choose(6);
    // The text is present this time, so the refusal is for the bar alone.
    box("txtPrompt").setText(QStringLiteral("Pick | one"));
    prompter().expectMsgBox(QStringLiteral("The prompt text cannot contain \"|\""), ui::vbInformation,
                            QStringLiteral("Defaults"), ui::vbOK);
    EXPECT_FALSE(editor().SaveDefault({}));

    // Full Plans already has RefNo, from the sequence BCRefNo. A complete literal for it is
    // refused, not written over the stored one.
    editor().cboFields().setCurrentIndex(editor().cboFields().findText(QStringLiteral("RefNo")));
    choose(1);
    box("txtLiteralValue").setText(QStringLiteral("7"));
    prompter().expectMsgBox(QStringLiteral("The field RefNo already has a default in Full Plans"), ui::vbInformation,
                            QStringLiteral("Defaults"), ui::vbOK);
    EXPECT_FALSE(editor().SaveDefault({}));

    // Only the field changes; the literal 7 typed for the refused attempt is still there and is
    // what gets saved.
    editor().cboFields().setCurrentIndex(editor().cboFields().findText(QStringLiteral("POSTCODE")));
    EXPECT_TRUE(editor().SaveDefault({}));
    EXPECT_FALSE(editor().newDefault());
    EXPECT_FALSE(editor().changed());
    // startNew was given just the description, yet the row lands under TC and names the key table:
    // both follow from the application's registration.
    EXPECT_EQ(stored("TC", "Full Plans", "POSTCODE"), QStringLiteral("7"));
    EXPECT_EQ(stored("TC", "Full Plans", "POSTCODE", QStringLiteral("TableName")), QStringLiteral("Applications"));
}

TEST_F(DefaultEditorTest, AStoredDefaultIsLoadedAndADroppedFieldIsReportedToTheWindow)
{
    // Stores a default for a column the key table lacks, the case in which LoadDefault answers
    // FieldDropped.
    addDefault("TC", "Full Plans", "NoSuchColumn", 1, "x");
    // LoadDefault takes no record type, so it has to be set beforehand.
    editor().setRecordType(QStringLiteral("Full Plans"));
    EXPECT_EQ(editor().LoadDefault(QStringLiteral("TC"), QStringLiteral("RefNo"), buildingControl),
              DefaultEditor::Loaded::Yes);
    EXPECT_EQ(editor().selectedOption(), 2);
    EXPECT_EQ(editor().cboSequences().Text(), QStringLiteral("BCRefNo"));
    EXPECT_EQ(editor().cboFields().currentText(), QStringLiteral("RefNo"));
    EXPECT_EQ(box("txtDatatype").Text(), QStringLiteral("Numeric Data"));
    EXPECT_EQ(editor().application(), buildingControl);

    // No default is stored for this field, so the answer is No and no message is expected.
    // FieldDropped needs a stored default whose column is missing.
    EXPECT_EQ(editor().LoadDefault(QStringLiteral("TC"), QStringLiteral("Gone"), buildingControl),
              DefaultEditor::Loaded::No);
    prompter().expectMsgBox(QStringLiteral("That field CANNOT be found in the datasource and will be deleted"),
                            ui::vbExclamation, QStringLiteral("Defaults"), ui::vbOK);
    EXPECT_EQ(editor().LoadDefault(QStringLiteral("TC"), QStringLiteral("NoSuchColumn"), buildingControl),
              DefaultEditor::Loaded::FieldDropped);
    // Deleting it is the window's part.
    EXPECT_EQ(stored("TC", "Full Plans", "NoSuchColumn"), QStringLiteral("x"));
}

} // namespace
