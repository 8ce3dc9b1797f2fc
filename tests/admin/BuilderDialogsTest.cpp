// The editor's three builder dialogs: the row-source builder (value list or query, its kept
// state), the expression builder and the composite builder with its field list.
#include "AdminTest.h"

#include "defaults/admin/fdlgBuildRowSource.h"
#include "defaults/admin/fdlgCompExpression.h"
#include "defaults/admin/frmManagement.h"

#include "platform/ado/Connection.h"
#include "platform/ui/Form.h"
#include "platform/ui/Node.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Error.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

namespace {

using admintest::AdminTest;
using defaults::fdlgBuildRowSource;
using defaults::frmManagement;

const QString title = QStringLiteral("Defaults");

class BuilderDialogsTest : public AdminTest {
public:
    BuilderDialogsTest() { fdlgBuildRowSource::resetRowSource(); }
    ~BuilderDialogsTest() override { fdlgBuildRowSource::resetRowSource(); }

    ui::TextBox& box(const QString& name) { return *find<ui::TextBox>(window(), name); }

    // A pick-list default on Building Notice, loaded into the editor.
    void editPickList(const QString& rowSource)
    {
        addDefault("TC", "Demolition Notice", "WorkType", 6, "Type of work|" + rowSource);
        chooseApplication("TarnCONTROL Building Control");
        click(node("Demolition Notice", "WorkType"));
        ASSERT_EQ(box("txtRowSource").Text(), rowSource);
    }

    // Opens the row-source builder over the editor; the script drives it and must close it.
    void buildRowSource(std::function<void(ui::Form&)> script)
    {
        modals().expect(QStringLiteral("fdlgBuildRowSource"), std::move(script));
        press(QStringLiteral("cmdBuildRowSource"));
    }

    static QStringList items(ui::Form& form)
    {
        QStringList shown;
        auto* list = find<QListWidget>(form, QStringLiteral("lstRowSource"));
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        return shown;
    }
    static ui::OptionButton& option(ui::Form& form, int index)
    {
        for (ui::OptionButton* button : form.findChildren<ui::OptionButton*>(QStringLiteral("optRowSourceType")))
            if (button->Index() == index)
                return *button;
        ADD_FAILURE() << "no option " << index;
        return *form.findChildren<ui::OptionButton*>().front();
    }
    static void pressIn(ui::Form& form, const char* name)
    {
        find<QPushButton>(form, QString::fromLatin1(name))->click();
    }
    static void type(ui::Form& form, const char* name, const QString& text)
    {
        find<ui::TextBox>(form, QString::fromLatin1(name))->setText(text);
    }
    static void insertItem(ui::Form& form, const QString& item)
    {
        pressIn(form, "cmdAddNew");
        type(form, "txtSelectedItem", item);
        pressIn(form, "cmdSaveChanges");
    }
    static void clickItem(ui::Form& form, const QString& item)
    {
        auto* list = find<QListWidget>(form, QStringLiteral("lstRowSource"));
        const QList<QListWidgetItem*> found = list->findItems(item, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << item.toStdString();
        list->setCurrentItem(found.front());
        emit list->itemClicked(found.front());
    }
    // Which of the value-list and query controls can be used, in a fixed order.
    static QString enabledControls(ui::Form& form)
    {
        QString shown;
        for (const char* name :
             {"lstRowSource", "cmdAddNew", "cmdRemoveItem", "cmdSaveChanges", "txtSelectedItem", "txtQueryText"})
            shown += form.findChild<QWidget*>(QString::fromLatin1(name))->isEnabled() ? '1' : '0';
        return shown;
    }
};

TEST_F(BuilderDialogsTest, TheRowSourceBuilderOpensOnTheEditorsTextAndAnUnreadableOneAsAnEmptyValueList)
{
    struct Case {
        const char* rowSource;
        int option;
        QStringList items;
        const char* query;
        const char* enabled; // list, add, remove, save, item box, query box
    };
    const Case cases[] = {
        {"1SELECT Name FROM WorkTypes", 1, {}, "SELECT Name FROM WorkTypes", "000001"},
        // The list keeps itself sorted, ignoring case.
        {"0c|A|b", 0, {"A", "b", "c"}, "", "111111"},
        // Empty items are shown, so the text comes back as it was stored.
        {"0a||b", 0, {"", "a", "b"}, "", "111111"},
        {"0", 0, {}, "", "111111"},
        // No type digit, or one the builder does not know: an empty value list, not the body
        // the last showing left behind.
        {"xa|b", 0, {}, "", "111111"},
        {"7a|b", 0, {}, "", "111111"},
    };
    editPickList("0zz|yy");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowSource);
        box("txtRowSource").setText(QString::fromLatin1(c.rowSource));
        buildRowSource([&](ui::Form& form) {
            EXPECT_EQ(form.Caption(), QStringLiteral("Build Prompt Row Source"));
            EXPECT_TRUE(option(form, c.option).Value());
            EXPECT_EQ(items(form), c.items);
            EXPECT_EQ(find<ui::TextBox>(form, "txtQueryText")->Text(), QString::fromLatin1(c.query));
            EXPECT_EQ(enabledControls(form), QString::fromLatin1(c.enabled));
            pressIn(form, "cmdCancel");
        });
        EXPECT_EQ(box("txtRowSource").Text(), QString::fromLatin1(c.rowSource));
    }
}

TEST_F(BuilderDialogsTest, OkJoinsTheItemsInSortedOrderAndLeavesTextInTheItemBoxOut)
{
    editPickList("1SELECT 1");
    buildRowSource([&](ui::Form& form) {
        option(form, 0).click();
        EXPECT_EQ(enabledControls(form), QStringLiteral("111011"));
        for (const char* item : {"c", "a", "b"})
            insertItem(form, QString::fromLatin1(item));
        EXPECT_EQ(items(form), (QStringList{"a", "b", "c"}));
        // Typed but never saved: not added.
        type(form, "txtSelectedItem", QStringLiteral("d"));
        pressIn(form, "cmdOK");
    });
    EXPECT_EQ(box("txtRowSource").Text(), QStringLiteral("0a|b|c"));
    EXPECT_TRUE(window().changed());
}

TEST_F(BuilderDialogsTest, QueryOkWritesTheQueryAndSwitchingOptionsEnablesOnlyItsControls)
{
    editPickList("0a|b");
    buildRowSource([&](ui::Form& form) {
        option(form, 1).click();
        EXPECT_EQ(enabledControls(form), QStringLiteral("000101"));
        option(form, 0).click();
        // The value list enables the query box too.
        EXPECT_EQ(enabledControls(form), QStringLiteral("111111"));
        option(form, 1).click();
        type(form, "txtQueryText", QStringLiteral("SELECT Name\r\nFROM WorkTypes"));
        pressIn(form, "cmdOK");
    });
    EXPECT_EQ(box("txtRowSource").Text(), QStringLiteral("1SELECT Name\r\nFROM WorkTypes"));
}

TEST_F(BuilderDialogsTest, OkOnAnEmptyValueListKeepsTheDialogOpen)
{
    editPickList("0only");
    buildRowSource([&](ui::Form& form) {
        find<QListWidget>(form, QStringLiteral("lstRowSource"))->setCurrentRow(0);
        pressIn(form, "cmdRemoveItem");
        // Nothing selected: nothing removed, nothing fails.
        pressIn(form, "cmdRemoveItem");
        prompter().expectMsgBox(QString::fromLatin1(fdlgBuildRowSource::EmptyListMessage), ui::vbInformation, title,
                                ui::vbOK);
        pressIn(form, "cmdOK");
        EXPECT_TRUE(form.isVisible());
        pressIn(form, "cmdCancel");
    });
    EXPECT_EQ(box("txtRowSource").Text(), QStringLiteral("0only"));
    EXPECT_FALSE(window().changed());
}

TEST_F(BuilderDialogsTest, SaveEditAddsOnlyInAddingModeAndOtherwiseReplacesTheClickedItem)
{
    editPickList("0b|d");
    buildRowSource([&](ui::Form& form) {
        // Typed without Insert New Item and nothing clicked: not added, the box emptied.
        type(form, "txtSelectedItem", QStringLiteral("x"));
        pressIn(form, "cmdSaveChanges");
        EXPECT_EQ(items(form), (QStringList{"b", "d"}));
        EXPECT_EQ(find<ui::TextBox>(form, "txtSelectedItem")->Text(), QString());

        clickItem(form, QStringLiteral("d"));
        type(form, "txtSelectedItem", QStringLiteral("a"));
        pressIn(form, "cmdSaveChanges");
        EXPECT_EQ(items(form), (QStringList{"a", "b"}));

        // A pending edit is saved by the next Insert New Item.
        pressIn(form, "cmdAddNew");
        type(form, "txtSelectedItem", QStringLiteral("c"));
        pressIn(form, "cmdAddNew");
        EXPECT_EQ(items(form), (QStringList{"a", "b", "c"}));

        // A bar would split the item when the text is read back.
        type(form, "txtSelectedItem", QStringLiteral("e|f"));
        prompter().expectMsgBox(QString::fromLatin1(fdlgBuildRowSource::BarInItemMessage), ui::vbInformation, title,
                                ui::vbOK);
        pressIn(form, "cmdSaveChanges");
        EXPECT_EQ(items(form), (QStringList{"a", "b", "c"}));
        pressIn(form, "cmdOK");
    });
    EXPECT_EQ(box("txtRowSource").Text(), QStringLiteral("0a|b|c"));
}

TEST_F(BuilderDialogsTest, TheRowSourcePropertyKeepsItsTypeAndBodyAcrossShowings)
{
    frmManagement& owner = window();
    {
        fdlgBuildRowSource dialog(owner);
        dialog.setRowSource(QStringLiteral("0a|b"));
        EXPECT_EQ(dialog.RowSource(), QStringLiteral("0a|b"));
    }
    fdlgBuildRowSource dialog(owner);
    EXPECT_EQ(dialog.RowSource(), QStringLiteral("0a|b"));
    // Empty: a query on the body already there.
    dialog.setRowSource({});
    EXPECT_EQ(dialog.RowSource(), QStringLiteral("1a|b"));
    // No type digit: refused, nothing changed.
    EXPECT_THROW(dialog.setRowSource(QStringLiteral("SELECT 1")), vb::Error);
    EXPECT_EQ(dialog.RowSource(), QStringLiteral("1a|b"));
}

TEST_F(BuilderDialogsTest, TheExpressionBuilderEditsTheEditorsExpression)
{
    addDefault("TC", "Demolition Notice", "DateReceived", 3, "SELECT GETDATE()");
    chooseApplication("TarnCONTROL Building Control");
    click(node("Demolition Notice", "DateReceived"));
    for (const char* button : {"cmdCancel", "cmdOK"}) {
        SCOPED_TRACE(button);
        modals().expect(QStringLiteral("fdlgBuildExpression"), [&](ui::Form& form) {
            EXPECT_EQ(form.Caption(), QStringLiteral("Create Expression"));
            EXPECT_TRUE(find<ui::TextBox>(form, "txtExpression")->MultiLine());
            EXPECT_EQ(find<ui::TextBox>(form, "txtExpression")->Text(), QStringLiteral("SELECT GETDATE()"));
            type(form, "txtExpression", QStringLiteral("SELECT MAX(RefNo)\r\nFROM Applications"));
            pressIn(form, button);
        });
        press(QStringLiteral("cmdBuildExpr"));
    }
    EXPECT_EQ(box("txtExpressionSQL").Text(), QStringLiteral("SELECT MAX(RefNo)\r\nFROM Applications"));
    EXPECT_TRUE(window().changed());
}

TEST_F(BuilderDialogsTest, TheCompositeBuilderListsTheRecordTypesFieldsAndAppendsTokens)
{
    // Configured out of order, and a field of another record type that must not be listed.
    addDefault("TC", "Demolition Notice", "RefNo", 2, "BCRefNo");
    addDefault("TC", "Demolition Notice", "AltRef", 4, "BN/");
    addDefault("TC", "Demolition Notice", "RYEAR", 1, "2006");
    addDefault("TC", "Demolition Survey", "Fee", 1, "0");
    chooseApplication("TarnCONTROL Building Control");

    struct Case {
        const char* field; // empty: the record type's own node
        bool update;
    };
    for (const Case& c : {Case{"", false}, Case{"AltRef", true}}) {
        SCOPED_TRACE(c.field);
        click(node("Demolition Notice", QString::fromLatin1(c.field)));
        modals().expect(QStringLiteral("fdlgCompExpression"), [&](ui::Form& form) {
            EXPECT_EQ(form.Caption(), QStringLiteral("Build Composite Expression"));
            auto* fields = find<QComboBox>(form, QStringLiteral("cboFields"));
            QStringList listed;
            for (int i = 0; i < fields->count(); ++i)
                listed << fields->itemText(i);
            EXPECT_EQ(listed, (QStringList{"AltRef", "RefNo", "RYEAR"}));
            EXPECT_EQ(find<QPushButton>(form, QStringLiteral("cmdUpdate"))->isEnabled(), c.update);
            EXPECT_EQ(find<QPushButton>(form, QStringLiteral("cmdCancel"))->toolTip(),
                      QStringLiteral("Cancle without saving"));
            pressIn(form, "cmdCancel");
        });
        // The editor's button is usable on composite defaults only: open the dialog as it does.
        defaults::fdlgCompExpression dialog(window());
        dialog.ShowModal();
    }

    // The field node's composite: tokens go on the end with nothing between them.
    modals().expect(QStringLiteral("fdlgCompExpression"), [&](ui::Form& form) {
        EXPECT_EQ(find<ui::TextBox>(form, "txtCompExpression")->Text(), QStringLiteral("BN/"));
        auto* fields = find<QComboBox>(form, QStringLiteral("cboFields"));
        for (const char* field : {"RYEAR", "RefNo"}) {
            fields->setCurrentIndex(fields->findText(QString::fromLatin1(field)));
            pressIn(form, "cmdAddField");
        }
        EXPECT_EQ(find<ui::TextBox>(form, "txtCompExpression")->Text(), QStringLiteral("BN/@RYEAR@@RefNo@"));
        pressIn(form, "cmdOK");
    });
    press(QStringLiteral("cmdBuildComposite"));
    EXPECT_EQ(box("txtComposite").Text(), QStringLiteral("BN/@RYEAR@@RefNo@"));
    EXPECT_TRUE(window().changed());
}

TEST_F(BuilderDialogsTest, TheCompositeBuilderDoesNotOpenWithoutConfiguredFields)
{
    addDefault("TC", "Demolition Notice", "AltRef", 4, "BN/");
    chooseApplication("TarnCONTROL Building Control");
    // The root node gives no record type: the dialog closes as it loads, without a message.
    ui::Node* root = node("Demolition Notice")->Parent();
    ASSERT_NE(root, nullptr);
    tree().setSelectedItem(root);
    defaults::fdlgCompExpression dialog(window());
    dialog.ShowModal();
    EXPECT_FALSE(dialog.isLoaded());
    // A record type whose fields are all gone: the same.
    click(node("Demolition Notice", "AltRef"));
    database()->Execute(QStringLiteral("DELETE FROM qsysDefaultsMain"));
    defaults::fdlgCompExpression again(window());
    again.ShowModal();
    EXPECT_FALSE(again.isLoaded());
}

} // namespace
