// The administration window: the application list, the defaults tree, and adding, copying and
// deleting record types and defaults.
#include "AdminTest.h"
#include "tests/fixtures/ui/Palettes.h"

#include "tests/fixtures/ado/FailingStatements.h"

#include "defaults/admin/frmManagement.h"

#include "platform/ado/Connection.h"
#include "platform/ui/Form.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VbConstants.h"
#include "platform/ui/data/DataCombo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

namespace {

using admintest::AdminTest;
using defaults::frmManagement;

// Message and input boxes carry this title, while the window's own caption is "Defaults
// Management".
const QString title = QStringLiteral("Defaults");
// Add and Copy ask with the same prompt, so tests of either command queue this text.
const QString newTypePrompt = QStringLiteral("Input Name for New Default Type");

// The tree as text: one line per node, indented by its depth.
QStringList outline(const ui::TreeView& tree)
{
    QStringList lines;
    // The walk is held in a std::function captured by reference because the lambda has to call
    // itself for the children.
    std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item, int depth) {
        // Two spaces per level: the root is at depth 0, a record type gets 2 spaces and a field 4,
        // so "x" under "A" reads "    x".
        lines << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    // An empty tree has no top-level items and gives an empty list.
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return lines;
}

class frmManagementTest : public AdminTest {
protected:
    // An application of its own with rows that group and join awkwardly.
    void addSmallApplication()
    {
        // Adds only the application, with no defaults, so that "Alpha" can be chosen. Its code AB
        // is what the addDefault calls must use to land under it.
        database()->Execute(QStringLiteral("INSERT INTO zstblAddToSQL (ApplicationCode, DescOfApplication, "
                                           "KeyTableName, DatabaseName, ServerType) VALUES ('AB', 'Alpha', "
                                           "'Applications', 'Quorvane', 1)"));
    }
};

TEST_F(frmManagementTest, TheTreeGroupsRecordTypesWithoutCaseAndKeepsNodesWhoseJoinedNamesCollide)
{
    addSmallApplication();
    addDefault("AB", "A", "x", 1, "1");
    addDefault("AB", "A", "y", 1, "1");
    addDefault("AB", "B", "x", 1, "1");
    // Differs from the type above only in case, so its field must join x and y under the one node
    // "A".
    addDefault("AB", "a", "z", 1, "1");
    // "AB" + "A" + "Bx" and "AB" + "AB" + "x" join to the same text.
    addDefault("AB", "A", "Bx", 1, "1");
    addDefault("AB", "AB", "x", 1, "1");
    chooseApplication("Alpha");
    // The order is part of the check: the fields of "A" and "a" are sorted together, and type AB
    // stands between A and B. Both fields with the colliding name appear, Bx under A and x under
    // AB.
    EXPECT_EQ(outline(tree()),
              (QStringList{"Alpha", "  A", "    Bx", "    x", "    y", "    z", "  AB", "    x", "  B", "    x"}));
    EXPECT_EQ(window().appCode(), QStringLiteral("AB"));
    // A node's key is application code, record type and field run together: AB + B + x gives ABBx.
    EXPECT_EQ(tree().node(QStringLiteral("ABBx"))->Text(), QStringLiteral("x"));
    EXPECT_EQ(tree().node(QStringLiteral("Root"))->Text(), QStringLiteral("Alpha"));
    EXPECT_TRUE(tree().node(QStringLiteral("Root"))->Expanded());
    // The node of the lower-case spelling belongs to its own record type.
    EXPECT_EQ(node("a", "z")->Parent()->Text(), QStringLiteral("A"));
}

TEST_F(frmManagementTest, AnApplicationWithoutDefaultsHasNoRootAndAddAsksForARecordType)
{
    addSmallApplication();
    // An application with defaults is shown first, so that the zero count below proves the tree
    // was cleared and not merely never filled.
    chooseApplication("TarnCONTROL Building Control");
    ASSERT_GT(tree().count(), 0);
    chooseApplication("Alpha");
    EXPECT_EQ(tree().count(), 0);
    // The answer has to be queued before the press, since the box opens while the command runs.
    prompter().expectInputBox(newTypePrompt, title, {}, QStringLiteral("Outline"));
    press("cmdAddNewDefault");
    EXPECT_TRUE(window().newDefault());
    EXPECT_EQ(window().recordType(), QStringLiteral("Outline"));
    auto* fields = find<QComboBox>(window(), "cboFields");
    EXPECT_TRUE(fields->isEnabled());
    // findText returns -1 when the text is absent and 0 for the first entry, so this requires the
    // field to be listed somewhere after the first entry.
    EXPECT_GT(fields->findText("APPLICATION_TYPE"), 0);
    // Cancel ends Add without touching the editor's record type.
    prompter().expectInputBox(newTypePrompt, title, {}, std::nullopt);
    window().AddDefault();
    // Still the name from the first Add, because the cancelled one returned before changing it.
    EXPECT_EQ(window().recordType(), QStringLiteral("Outline"));
}

TEST_F(frmManagementTest, AddTakesTheRecordTypeFromTheSelectedNode)
{
    chooseApplication("TarnCONTROL Building Control");
    // No input box is queued for the next two Adds: the name has to come from the tree.
    tree().setSelectedItem(node("Full Plans"));
    window().AddDefault();
    EXPECT_EQ(window().recordType(), QStringLiteral("Full Plans"));
    // With a field selected, the record type is that of its parent node.
    tree().setSelectedItem(node("Building Notice", "RefNo"));
    window().AddDefault();
    EXPECT_EQ(window().recordType(), QStringLiteral("Building Notice"));
    // The root or no selection asks.
    tree().setSelectedItem(tree().node(QStringLiteral("Root")));
    // The root belongs to no record type, so Add falls back to asking.
    prompter().expectInputBox(newTypePrompt, title, {}, QStringLiteral("Other"));
    window().AddDefault();
    EXPECT_EQ(window().recordType(), QStringLiteral("Other"));
}

TEST_F(frmManagementTest, CopyDuplicatesARecordTypeUnderANewNameOnly)
{
    chooseApplication("TarnCONTROL Building Control");
    // The query filters on the record type alone, so it counts rows of that name in every
    // application.
    const QString rowsOf = QStringLiteral("SELECT COUNT(*) FROM qsysDefaultsMain WHERE AppDefaultType = '%1'");
    // Only a record type can be copied: a field or the root asks nothing.
    for (ui::Node* other : {node("Full Plans", "RefNo"), tree().node(QStringLiteral("Root"))}) {
        tree().setSelectedItem(other);
        press("cmdCopyDefault");
    }
    tree().setSelectedItem(node("Full Plans"));
    prompter().expectInputBox(newTypePrompt, title, {}, QStringLiteral("Full Plans Copy"));
    press("cmdCopyDefault");
    // Full Plans has 7 defaults, and each must get a row under the new name.
    EXPECT_EQ(count(rowsOf.arg("Full Plans Copy")), 7);
    // Checks a copied value, which the row count alone would not cover.
    EXPECT_EQ(stored("TC", "Full Plans Copy", "AltRef"), QStringLiteral("FP/@RYEAR@99/@RefNo@0000"));
    // The node can be found without pressing Refresh, so Copy itself brings the tree up to date.
    EXPECT_EQ(node("Full Plans Copy", "AltRef")->Text(), QStringLiteral("AltRef"));

    // A name that exists, in any case, is refused: the two sets would mix.
    tree().setSelectedItem(node("Full Plans"));
    // Differs from the existing "Building Notice" only in case. The message repeats the name as it
    // was typed.
    prompter().expectInputBox(newTypePrompt, title, {}, QStringLiteral("building notice"));
    prompter().expectMsgBox(QStringLiteral("The default type building notice already exists"), ui::vbInformation, title,
                            ui::vbOK);
    press("cmdCopyDefault");
    // The count is unchanged, so none of the 7 Full Plans rows were added to the existing type.
    EXPECT_EQ(count(rowsOf.arg("Building Notice")), 10);
}

TEST_F(frmManagementTest, DeleteRemovesARecordTypeOrOneFieldWithoutAsking)
{
    chooseApplication("TarnCONTROL Building Control");
    const QString rowsOf = QStringLiteral("SELECT COUNT(*) FROM qsysDefaultsMain WHERE AppDefaultType = '%1'");
    // Delete on the root must remove nothing. The 17 rows below are the 7 of Full Plans and the 10
    // of Building Notice.
    tree().setSelectedItem(tree().node(QStringLiteral("Root")));
    press("cmdDelete");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM qsysDefaultsMain WHERE AppCode = 'TC'")), 17);

    tree().setSelectedItem(node("Building Notice", "ParentRef"));
    press("cmdDelete");
    EXPECT_EQ(stored("TC", "Building Notice", "ParentRef"), QStringLiteral("<none>"));
    // One field went, so 10 rows became 9 and the rest of the record type stays.
    EXPECT_EQ(count(rowsOf.arg("Building Notice")), 9);

    tree().setSelectedItem(node("Full Plans"));
    // The toolbar button must do the same as cmdDelete. With a record type selected, all its
    // fields go.
    window().findChild<ui::Toolbar*>("ctlToolBar")->button(QStringLiteral("Delete"))->trigger();
    EXPECT_EQ(count(rowsOf.arg("Full Plans")), 0);
    // The tree must lose the type too, not just the table.
    EXPECT_EQ(outline(tree()).filter(QStringLiteral("Full Plans")).size(), 0);
    EXPECT_EQ(count(rowsOf.arg("Building Notice")), 9);
}

// A field chosen with the arrow keys is the one in the editor, and the one Delete removes;
// the field chosen before it keeps its default.
TEST_F(frmManagementTest, DeleteAfterAKeyboardSelectionRemovesTheSelectedDefaultOnly)
{
    chooseApplication("TarnCONTROL Building Control");
    ui::Node* before = node("Full Plans", "APPLICATION_TYPE");
    // The click loads this default into the editor, which the arrow key then has to replace.
    click(before);
    ASSERT_EQ(find<QComboBox>(window(), "cboFields")->currentText(), QStringLiteral("APPLICATION_TYPE"));
    auto* above = static_cast<ui::Node*>(tree().itemAbove(before));
    ASSERT_NE(above, nullptr);
    // The name is copied now because the checks after Delete still need it, when the node itself
    // may be gone.
    const QString chosen = above->Text();
    // If the row above were the record type, the Up key would select that and Delete would remove
    // the whole set instead of one field.
    ASSERT_EQ(frmManagement::kindOf(*above), frmManagement::NodeKind::Field);

    tree().setFocus();
    // Moves the selection without a mouse click, so the editor must follow the selection and not
    // just clicks.
    QTest::keyClick(&tree(), Qt::Key_Up);
    ASSERT_EQ(tree().selectedItem()->Text(), chosen);
    EXPECT_EQ(find<QComboBox>(window(), "cboFields")->currentText(), chosen);
    press("cmdDelete");

    EXPECT_EQ(stored("TC", "Full Plans", chosen), QStringLiteral("<none>"));
    // Had the editor stayed on the clicked field, Delete would have removed this default instead.
    EXPECT_EQ(stored("TC", "Full Plans", "APPLICATION_TYPE"), QStringLiteral("FP"));
}

TEST_F(frmManagementTest, TheTabsSwitchTheFramesAndTheWindowKeepsItsTexts)
{
    frmManagement& form = window();
    EXPECT_EQ(form.Caption(), QStringLiteral("Defaults Management"));
    auto* defaultsFrame = find<QGroupBox>(form, "fraDefaults");
    auto* sequencesFrame = find<QGroupBox>(form, "fraSequenceConfig");
    EXPECT_TRUE(defaultsFrame->isVisible());
    EXPECT_FALSE(sequencesFrame->isVisible());
    EXPECT_FALSE(find<QGroupBox>(form, "fraDefType")->isEnabled());
    auto* tabs = find<ui::TabStrip>(form, "tabDefaults");
    // Tabs are numbered from 1: the first shows the defaults frame and the second the sequences
    // frame.
    tabs->setSelectedIndex(2);
    EXPECT_FALSE(defaultsFrame->isVisible());
    EXPECT_TRUE(sequencesFrame->isVisible());
    tabs->setSelectedIndex(1);
    EXPECT_TRUE(defaultsFrame->isVisible());

    EXPECT_EQ(find<QWidget>(form, "cmdDelete")->toolTip(), QStringLiteral("Delete Seleted"));
    auto* toolbar = find<ui::Toolbar>(form, "ctlToolBar");
    QStringList keys;
    // Toolbar buttons are numbered from 1 as well, so the loop includes buttonCount itself.
    for (int i = 1; i <= toolbar->buttonCount(); ++i)
        keys << ui::Toolbar::buttonKey(toolbar->button(i));
    // The spacer takes a position and a key of its own, which puts Cut at 5.
    EXPECT_EQ(keys, (QStringList{"New", "Delete", "Save", "Spacer1", "Cut", "Copy", "Paste"}));
    EXPECT_EQ(toolbar->button(QStringLiteral("Delete"))->toolTip(), QStringLiteral("Delete Selected Default"));
}

// The fields carry their labels' names for screen readers, and the greyed data type box keeps
// its text readable under a dark palette.
TEST_F(frmManagementTest, TheFieldsAreNamedByTheirLabelsAndTheDatatypeBoxIsReadableUnderADarkPalette)
{
    const struct {
        const char* field;
        const char* name;
    } labelled[] = {
        {"cboAppCode", "Application Code"},
        {"tvwDefaults", "DefaultsConfigured"},
        {"cboFields", "Select Field"},
        {"txtDatatype", "Datatype"},
    };
    for (const auto& l : labelled) {
        QWidget* field = find<QWidget>(window(), QString::fromUtf8(l.field));
        ASSERT_TRUE(field) << l.field;
        EXPECT_EQ(field->accessibleName(), QString::fromUtf8(l.name)) << l.field;
    }
    // The text box wraps an inner editor widget, which needs the name as well as the wrapper.
    QWidget& datatype = find<ui::TextBox>(window(), QStringLiteral("txtDatatype"))->editor();
    EXPECT_EQ(datatype.accessibleName(), QStringLiteral("Datatype"));
    // Set on the window only; the box has to pick up its colours from there.
    window().setPalette(quorvane::test::darkPalette());
    EXPECT_GE(quorvane::test::textContrast(datatype), 4.5);
    // Contrast alone would also pass with dark text on a light box, so the background itself must
    // be in the darker half of 0 to 255.
    EXPECT_LT(datatype.palette().color(QPalette::Base).lightness(), 128);
}

TEST_F(frmManagementTest, ClipboardCommandsActOnTheControlWithTheFocus)
{
    chooseApplication("TarnCONTROL Building Control");
    click(node("Full Plans", "APPLICATION_TYPE"));
    auto* literal = find<ui::TextBox>(window(), "txtLiteralValue");
    auto* edit = qobject_cast<QLineEdit*>(&literal->editor());
    ASSERT_NE(edit, nullptr);
    // Qt gives keyboard focus only to a widget in the active window, so without this the setFocus
    // below would not make the edit the focus widget the commands look for.
    QApplication::setActiveWindow(&window());
    edit->setFocus();
    // Cut takes only the selected text.
    edit->selectAll();
    auto* toolbar = find<ui::Toolbar>(window(), "ctlToolBar");
    toolbar->button(QStringLiteral("Cut"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("FP"));
    EXPECT_EQ(literal->Text(), QString());
    // A cut counts as an edit, just like typing.
    EXPECT_TRUE(window().changed());
    toolbar->button(QStringLiteral("Paste"))->trigger();
    EXPECT_EQ(literal->Text(), QStringLiteral("FP"));
}

TEST_F(frmManagementTest, ChangingTheApplicationWithUnsavedChangesAsksFirst)
{
    chooseApplication("TarnCONTROL Building Control");
    click(node("Full Plans", "APPLICATION_TYPE"));
    find<ui::TextBox>(window(), "txtLiteralValue")->setText("FX");
    ASSERT_TRUE(window().changed());
    // Answering Yes must save first and then go on with the change of application.
    prompter().expectMsgBox(QStringLiteral("Data has been changed, do you want to save?"), ui::vbQuestion + ui::vbYesNo,
                            title, ui::vbYes);
    chooseApplication("TarnPLANNING Development Control");
    // Saved to the application the default came from.
    EXPECT_EQ(stored("TC", "Full Plans", "APPLICATION_TYPE"), QStringLiteral("FX"));
    // The new application must not receive the edit, which would happen if the code were switched
    // before saving.
    EXPECT_EQ(stored("TP", "Full Plans", "APPLICATION_TYPE"), QStringLiteral("<none>"));
    EXPECT_EQ(window().appCode(), QStringLiteral("TP"));

    // A save that fails keeps the window on the application whose default is in the editor.
    click(node("Householder", "APPLICATION_TYPE"));
    // An empty literal value makes the save refuse, which brings a second box after the question.
    find<ui::TextBox>(window(), "txtLiteralValue")->setText({});
    prompter().expectMsgBox(QStringLiteral("Data has been changed, do you want to save?"), ui::vbQuestion + ui::vbYesNo,
                            title, ui::vbYes);
    prompter().expectMsgBox(QStringLiteral("You must enter a literal value for the record to be saved"),
                            ui::vbInformation, title, ui::vbOK);
    chooseApplication("TarnCONTROL Building Control");
    // The combo already showed the new choice, so it has to be set back to match the application
    // still in use.
    EXPECT_EQ(find<ui::DataCombo>(window(), "cboAppCode")->Text(), QStringLiteral("TarnPLANNING Development Control"));
    EXPECT_EQ(window().appCode(), QStringLiteral("TP"));
    // The edit is still pending, so the user can correct it and save again.
    EXPECT_TRUE(window().changed());
}

} // namespace

namespace {

TEST_F(frmManagementTest, AFailingRefreshIsReportedAndTheWindowStaysUsable)
{
    chooseApplication("TarnCONTROL Building Control");
    {
        // Lives only inside this block, so the refresh after it runs its statements normally.
        quorvane::test::FailingStatements failing;
        // Picks the statement by a piece of its text, so only queries sorted by record type fail.
        failing.failMatching(QStringLiteral("ORDER BY AppDefaultType"),
                             vb::Error(-2147217865, QStringLiteral("No table")));
        // The box shows the error number and its description on separate lines.
        prompter().expectMsgBox(QStringLiteral("Error -2147217865\r\nNo table"), ui::vbOKOnly, title, ui::vbOK);
        press("cmdRefreshView");
    }
    // The failed refresh must leave nodes in the tree rather than an empty one.
    EXPECT_GT(tree().count(), 0);
    press("cmdRefreshView");
    EXPECT_EQ(node("Full Plans", "RefNo")->Text(), QStringLiteral("RefNo"));
}

} // namespace
