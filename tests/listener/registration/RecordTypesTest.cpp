/*
 * Checks how the catalogue of record types in the database becomes the tree in the window and the
 * Default column of its column list. CollectDefaults reads the catalogue for the current
 * application code and DisplayDefaults builds the tree from what was read, without reading again.
 * If m_strDefaultType names a type in the tree, showing it also marks, selects and loads that
 * type; LoadDefaults and a click on a node load one too. The column list has to be filled by
 * LoadControl first, or there are no rows to take the defaults. The results are compared as lists
 * of text taken from the widgets.
 */
#include "RegistrationTest.h"

#include "platform/ui/Node.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TreeView.h"

#include <gtest/gtest.h>

#include <QTreeWidgetItemIterator>

#include <fstream>
#include <functional>

namespace {

using registrationtest::RegistrationTest;

// Fixture that turns the window into text: nodes() covers the tree alone, and state() adds what a
// showing sets beyond the nodes, so two moments can be compared as a whole.
class RecordTypesTest : public RegistrationTest {
protected:
    ui::TreeView* tree() { return window->tvwDefaults(); }

    // "key:text:picture" of every node, depth first, children indented.
    QStringList nodes()
    {
        QStringList shown;
        // The iterator visits a parent before its children, which gives the depth-first order.
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            // The cast is unchecked and relies on the items of this tree being ui::Node objects.
            auto* node = static_cast<ui::Node*>(*it);
            // A node without a picture ends in a bare colon, so "no picture" and picture 0 stay
            // distinct in the expected lists.
            shown << QString(node->Parent() ? "  " : "") + node->Key() + u':' + node->Text() + u':'
                    + node->Image().toString();
        }
        return shown;
    }

    // The sample application's tree with its columns, Full Plans the current record type.
    void showFullPlans()
    {
        // The order matters: columns before defaults, so there are rows to fill, and the current
        // type set before DisplayDefaults, which looks for it while showing the tree.
        useDestination(1, QStringLiteral("TC"));
        ASSERT_TRUE(registration().LoadControl());
        registration().CollectDefaults();
        window->variables().m_strDefaultType = QStringLiteral("Full Plans");
        registration().DisplayDefaults();
    }

    // Everything the tree shows and what the click on the current record type gave: the
    // nodes with their pictures, which are open, which is selected and current, the current
    // record type and the Default column.
    QStringList state()
    {
        // The nodes come first, then open, selected, current and type lines, then the defaults. A
        // test below takes the first seven entries by position, so a new line must not be put in
        // between.
        QStringList shown = nodes();
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            if ((*it)->isExpanded())
                shown << QStringLiteral("open ") + static_cast<ui::Node*>(*it)->Key();
        }
        // Selection and current item are separate in Qt: clearing the selection can leave the
        // current item where it was, so both are recorded.
        const ui::Node* selected = tree()->selectedItem();
        shown << QStringLiteral("selected ") + (selected ? selected->Key() : QString());
        const auto* current = static_cast<const ui::Node*>(tree()->currentItem());
        shown << QStringLiteral("current ") + (current ? current->Key() : QString());
        shown << QStringLiteral("type ") + window->variables().m_strDefaultType;
        // The list counts from 1. Rows with an empty Default column are left out, so a default
        // that was lost shows up as a missing entry.
        for (int index = 1; index <= list()->count(); ++index) {
            if (!list()->item(index)->SubItems(3).isEmpty())
                shown << list()->item(index)->Text() + u'=' + list()->item(index)->SubItems(3);
        }
        return shown;
    }
};

TEST_F(RecordTypesTest, TheTreeShowsTheApplicationWithItsRecordTypesInQueryOrder)
{
    useDestination(1, QStringLiteral("TC"));
    EXPECT_TRUE(registration().CollectDefaults());
    registration().DisplayDefaults();
    // Keys are the shown text with _P for the application and _C for a record type. No current
    // type was set, so the pictures are empty and not 0.
    EXPECT_EQ(nodes(),
              QStringList({"TarnCONTROL Building Control_P:TarnCONTROL Building Control:",
                           "  Building Notice_C:Building Notice:", "  Full Plans_C:Full Plans:"}));
    EXPECT_TRUE(static_cast<ui::Node*>(tree()->topLevelItem(0))->Expanded());
}

// The current record type is found again by its key in any case, marked, selected and loaded.
TEST_F(RecordTypesTest, TheCurrentRecordTypeIsSelectedAndItsDefaultsShown)
{
    useDestination(1, QStringLiteral("TC"));
    ASSERT_TRUE(registration().LoadControl());
    registration().CollectDefaults();
    // Upper case on purpose: the catalogue spells it "Full Plans", and showing the tree puts that
    // spelling back into the variable.
    window->variables().m_strDefaultType = QStringLiteral("FULL PLANS");
    registration().DisplayDefaults();
    // Picture 2 marks the current record type; the other nodes get 0, the application included.
    EXPECT_EQ(nodes(),
              QStringList({"TarnCONTROL Building Control_P:TarnCONTROL Building Control:0",
                           "  Building Notice_C:Building Notice:0", "  Full Plans_C:Full Plans:2"}));
    EXPECT_EQ(tree()->selectedItem()->Key(), QStringLiteral("Full Plans_C"));
    EXPECT_EQ(window->variables().m_strDefaultType, QStringLiteral("Full Plans"));
    EXPECT_EQ(row(QStringLiteral("APPLICATION_TYPE"))->SubItems(3), QStringLiteral("FP"));
    // The key pattern is shown as it is stored, with its @ parts not filled in.
    EXPECT_EQ(row(QStringLiteral("ALTREF"))->SubItems(3), QStringLiteral("FP/@RYEAR@99/@RefNo@0000"));
    EXPECT_EQ(row(QStringLiteral("WORKTYPE"))->SubItems(3), QString());

    // A click on the application node changes nothing.
    tree()->setSelectedItem(static_cast<ui::Node*>(tree()->topLevelItem(0)));
    // The handler is called by hand after the selection is set, since it works from the selected
    // node.
    registration().tvwDefaults_Click();
    EXPECT_EQ(window->variables().m_strDefaultType, QStringLiteral("Full Plans"));
    // A click on the other type moves the mark and the Default column.
    tree()->setSelectedItem(tree()->node(QStringLiteral("Building Notice_C")));
    registration().tvwDefaults_Click();
    EXPECT_EQ(window->variables().m_strDefaultType, QStringLiteral("Building Notice"));
    EXPECT_EQ(row(QStringLiteral("APPLICATION_TYPE"))->SubItems(3), QStringLiteral("BN"));
    // The old mark has to go as well, or two types would look current.
    EXPECT_EQ(tree()->node(QStringLiteral("Full Plans_C"))->Image().toInt(), 0);
    EXPECT_EQ(tree()->node(QStringLiteral("Building Notice_C"))->Image().toInt(), 2);
}

// Shown again, the tree is as a new one whatever the user or registration did to it since:
// the application open, the current record type selected, marked and loaded, no other mark.
TEST_F(RecordTypesTest, TheTreeShownAgainIsAsNewWhateverChangedIt)
{
    showFullPlans();
    const QStringList fresh = state();
    // The starting point is checked first; otherwise the loop could compare one wrong state with
    // another and pass.
    ASSERT_EQ(fresh.mid(0, 7),
              QStringList({"TarnCONTROL Building Control_P:TarnCONTROL Building Control:0",
                           "  Building Notice_C:Building Notice:0", "  Full Plans_C:Full Plans:2",
                           "open TarnCONTROL Building Control_P", "selected Full Plans_C", "current Full Plans_C",
                           "type Full Plans"}));
    ASSERT_TRUE(fresh.contains(QStringLiteral("APPLICATION_TYPE=FP")));
    // The stream is a temporary, closed at the end of this statement, so the template is complete
    // on disk before LoadMapping reads it. Its DEFAULT_TYPE line is what makes Building Notice
    // current.
    std::ofstream(templateFolder() / "bn.csv", std::ios::binary)
        << "SOURCE, DESTINATION\r\nTPAPP_CODE, TC\r\nDEFAULT_TYPE, Building Notice\r\n";

    // Each case is a name for the trace and a change to the window. The cases run on the same
    // window one after another, each starting from what the last showing restored.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        {"the user clicked the other type",
         [&] {
             tree()->setSelectedItem(tree()->node(QStringLiteral("Building Notice_C")));
             registration().tvwDefaults_Click();
         }},
        {"the user closed the application",
         [&] { static_cast<ui::Node*>(tree()->topLevelItem(0))->setExpanded(false); }},
        {"the selection was taken away", [&] { tree()->clearSelection(); }},
        {"another node was marked", [&] { tree()->node(QStringLiteral("Building Notice_C"))->setImage(QVariant(2)); }},
        {"another record type's defaults were loaded",
         [&] { registration().LoadDefaults(QStringLiteral("building notice")); }},
        {"a template of another record type was loaded",
         [&] {
             // A failing ASSERT leaves the lambda alone, so the loop still goes on to show the
             // tree again. The two picture checks prove that the template moved the mark, so there
             // is something to restore.
             ASSERT_EQ(registration().LoadMapping(QStringLiteral("bn.csv")), 0);
             ASSERT_EQ(tree()->node(QStringLiteral("Building Notice_C"))->Image().toInt(), 2);
             ASSERT_EQ(tree()->node(QStringLiteral("Full Plans_C"))->Image().toInt(), 0);
         }},
        {"the Default column was edited", [&] { row(QStringLiteral("ALTREF"))->setSubItems(3, QStringLiteral("X")); }},
        {"a node was renamed", [&] { tree()->node(QStringLiteral("Full Plans_C"))->setText(QStringLiteral("Full")); }},
        {"the tree was emptied", [&] { tree()->Clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Some changes, such as the click on the other type, also change the current type, so it
        // is set back before the tree is shown.
        window->variables().m_strDefaultType = QStringLiteral("Full Plans");
        registration().DisplayDefaults();
        EXPECT_EQ(state(), fresh);
        // Twice over: what the first showing left is as new too.
        registration().DisplayDefaults();
        EXPECT_EQ(state(), fresh);
    }
}

// A record type added to the catalogue by another connection shows once the catalogue is read
// again; another application shows its own record types.
TEST_F(RecordTypesTest, TheTreeFollowsTheCatalogueItWasBuiltFrom)
{
    showFullPlans();
    execute(QStringLiteral("INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, "
                           "DefaultValue) VALUES ('TC', 'Alteration', 'Applications', 'AppCode', 1, 'TC')"));
    // The catalogue kept is shown until it is read again.
    registration().DisplayDefaults();
    // DisplayDefaults works from the catalogue in memory, so the new row does not show yet.
    EXPECT_EQ(tree()->find(QStringLiteral("Alteration_C")), nullptr);
    EXPECT_TRUE(registration().CollectDefaults());
    registration().DisplayDefaults();
    // Alteration was inserted last and still comes first, so the order is the query's and not that
    // of insertion. Full Plans stays marked.
    EXPECT_EQ(
        nodes(),
        QStringList({"TarnCONTROL Building Control_P:TarnCONTROL Building Control:0", "  Alteration_C:Alteration:0",
                     "  Building Notice_C:Building Notice:0", "  Full Plans_C:Full Plans:2"}));

    // An application needs a row here for its description, which becomes the top node's text, and
    // rows in qsysDefaultsMain for its record types.
    execute(QStringLiteral("INSERT INTO zstblAddToSQL (ApplicationCode, DescOfApplication, KeyTableName, "
                           "UniqueIdentifier, DatabaseName, ServerType) VALUES ('QQ', 'Other', 'Applications', "
                           "'AltRef', 'Quorvane', 1)"));
    execute(QStringLiteral("INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, "
                           "DefaultValue) VALUES ('QQ', 'Full Plans', 'Applications', 'AppCode', 1, 'QQ')"));
    window->setCurrentApplicationCode(QStringLiteral("QQ"));
    EXPECT_TRUE(registration().CollectDefaults());
    registration().DisplayDefaults();
    // QQ has a type of the same name, so Full Plans is found and marked under the other
    // application too.
    EXPECT_EQ(nodes(), QStringList({"Other_P:Other:0", "  Full Plans_C:Full Plans:2"}));
    window->setCurrentApplicationCode(QStringLiteral("TC"));
    EXPECT_TRUE(registration().CollectDefaults());
    registration().DisplayDefaults();
    // The application node and its three record types, the added Alteration among them.
    EXPECT_EQ(tree()->count(), 4);
}

TEST_F(RecordTypesTest, LoadDefaultsFillsTheDefaultColumnAndTakesTheApplicationCode)
{
    useDestination(1, QStringLiteral("TC"));
    // Changed before CollectDefaults, so the catalogue in memory holds TX. A value different from
    // TC shows whether LoadDefaults takes the code over.
    execute(QStringLiteral("UPDATE qsysDefaultsMain SET DefaultValue = 'TX' WHERE AppCode = 'TC' "
                           "AND AppDefaultType = 'Building Notice' AND FieldName = 'AppCode'"));
    registration().CollectDefaults();

    // With an empty column list the application code is left alone.
    EXPECT_TRUE(registration().LoadDefaults(QStringLiteral("building notice")));
    EXPECT_EQ(window->CurrentApplicationCode(), QStringLiteral("TC"));

    ASSERT_TRUE(registration().LoadControl());
    // The same call as before, but now with columns in the list, so the type's AppCode default
    // becomes the current application code.
    EXPECT_TRUE(registration().LoadDefaults(QStringLiteral("building notice")));
    EXPECT_EQ(row(QStringLiteral("DESCRIPTION"))->SubItems(3), QStringLiteral("Describe the proposed work"));
    EXPECT_EQ(window->CurrentApplicationCode(), QStringLiteral("TX"));

    // A type without entries empties the column.
    EXPECT_TRUE(registration().LoadDefaults(QStringLiteral("No Such Type")));
    EXPECT_EQ(row(QStringLiteral("DESCRIPTION"))->SubItems(3), QString());
}

TEST_F(RecordTypesTest, AnApplicationCodeWithAQuoteIsLookedUpAsAnyOther)
{
    useDestination(1, QStringLiteral("O'Brien"));
    // False because the catalogue has no such application yet, not because the quote broke the
    // query; the same call succeeds after the inserts.
    EXPECT_FALSE(registration().CollectDefaults());
    // The quote is doubled in the SQL literal, so the stored code is O'Brien with one quote.
    execute(QStringLiteral("INSERT INTO zstblAddToSQL (ApplicationCode, DescOfApplication, KeyTableName, "
                           "UniqueIdentifier, DatabaseName, ServerType) VALUES ('O''Brien', 'Quoted', 'Applications', "
                           "'AltRef', 'Quorvane', 1)"));
    execute(QStringLiteral("INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, "
                           "DefaultValue) VALUES ('O''Brien', 'Plain', 'Applications', 'AppCode', 1, 'X')"));
    EXPECT_TRUE(registration().CollectDefaults());
    registration().DisplayDefaults();
    EXPECT_EQ(nodes(), QStringList({"Quoted_P:Quoted:", "  Plain_C:Plain:"}));
}

TEST_F(RecordTypesTest, NothingReadGivesFalseAndAnEmptyTree)
{
    useDestination(1, QStringLiteral("TC"));
    // The tree is filled first, so that the check below shows it being emptied and not just never
    // filled.
    registration().CollectDefaults();
    registration().DisplayDefaults();
    window->setCurrentApplicationCode(QStringLiteral("ZZ"));
    EXPECT_FALSE(registration().CollectDefaults());
    registration().DisplayDefaults();
    EXPECT_EQ(tree()->count(), 0);

    // SQLite can create a file but not its folder, so this connection cannot be opened.
    // CollectDefaults has to answer false and let no error out to the caller.
    window->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=")
                                + QString::fromStdString((dir() / "missing" / "x.sqlite3").string()));
    EXPECT_FALSE(registration().CollectDefaults());
}

} // namespace
