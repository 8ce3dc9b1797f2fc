#include "RegistrationTest.h"

#include "platform/ui/Node.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TreeView.h"

#include <gtest/gtest.h>

#include <QTreeWidgetItemIterator>

namespace {

using registrationtest::RegistrationTest;

class RecordTypesTest : public RegistrationTest {
protected:
    ui::TreeView* tree() { return window->tvwDefaults(); }

    // "key:text:picture" of every node, depth first, children indented.
    QStringList nodes()
    {
        QStringList shown;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            auto* node = static_cast<ui::Node*>(*it);
            shown << QString(node->Parent() ? "  " : "") + node->Key() + u':' + node->Text() + u':'
                    + node->Image().toString();
        }
        return shown;
    }
};

TEST_F(RecordTypesTest, TheTreeShowsTheApplicationWithItsRecordTypesInQueryOrder)
{
    useDestination(1, QStringLiteral("TC"));
    EXPECT_TRUE(registration().CollectDefaults());
    registration().DisplayDefaults();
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
    window->variables().m_strDefaultType = QStringLiteral("FULL PLANS");
    registration().DisplayDefaults();
    EXPECT_EQ(nodes(),
              QStringList({"TarnCONTROL Building Control_P:TarnCONTROL Building Control:0",
                           "  Building Notice_C:Building Notice:0", "  Full Plans_C:Full Plans:2"}));
    EXPECT_EQ(tree()->selectedItem()->Key(), QStringLiteral("Full Plans_C"));
    EXPECT_EQ(window->variables().m_strDefaultType, QStringLiteral("Full Plans"));
    EXPECT_EQ(row(QStringLiteral("APPLICATION_TYPE"))->SubItems(3), QStringLiteral("FP"));
    EXPECT_EQ(row(QStringLiteral("ALTREF"))->SubItems(3), QStringLiteral("FP/@RYEAR@99/@RefNo@0000"));
    EXPECT_EQ(row(QStringLiteral("WORKTYPE"))->SubItems(3), QString());

    // A click on the application node changes nothing.
    tree()->setSelectedItem(static_cast<ui::Node*>(tree()->topLevelItem(0)));
    registration().tvwDefaults_Click();
    EXPECT_EQ(window->variables().m_strDefaultType, QStringLiteral("Full Plans"));
    // A click on the other type moves the mark and the Default column.
    tree()->setSelectedItem(tree()->node(QStringLiteral("Building Notice_C")));
    registration().tvwDefaults_Click();
    EXPECT_EQ(window->variables().m_strDefaultType, QStringLiteral("Building Notice"));
    EXPECT_EQ(row(QStringLiteral("APPLICATION_TYPE"))->SubItems(3), QStringLiteral("BN"));
    EXPECT_EQ(tree()->node(QStringLiteral("Full Plans_C"))->Image().toInt(), 0);
    EXPECT_EQ(tree()->node(QStringLiteral("Building Notice_C"))->Image().toInt(), 2);
}

TEST_F(RecordTypesTest, LoadDefaultsFillsTheDefaultColumnAndTakesTheApplicationCode)
{
    useDestination(1, QStringLiteral("TC"));
    execute(QStringLiteral("UPDATE qsysDefaultsMain SET DefaultValue = 'TX' WHERE AppCode = 'TC' "
                           "AND AppDefaultType = 'Building Notice' AND FieldName = 'AppCode'"));
    registration().CollectDefaults();

    // With an empty column list the application code is left alone.
    EXPECT_TRUE(registration().LoadDefaults(QStringLiteral("building notice")));
    EXPECT_EQ(window->CurrentApplicationCode(), QStringLiteral("TC"));

    ASSERT_TRUE(registration().LoadControl());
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
    EXPECT_FALSE(registration().CollectDefaults());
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
    registration().CollectDefaults();
    registration().DisplayDefaults();
    window->setCurrentApplicationCode(QStringLiteral("ZZ"));
    EXPECT_FALSE(registration().CollectDefaults());
    registration().DisplayDefaults();
    EXPECT_EQ(tree()->count(), 0);

    window->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=")
                                + QString::fromStdString((dir() / "missing" / "x.sqlite3").string()));
    EXPECT_FALSE(registration().CollectDefaults());
}

} // namespace
