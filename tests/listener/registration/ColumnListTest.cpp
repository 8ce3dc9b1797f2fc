/*
 * Loads the destination table's columns into the list through LoadControl and checks the rows, the
 * return value, the message box and the tool tips taken from a data dictionary. Each test first
 * picks a destination with useDestination, then changes the database or the settings, and only
 * then loads, so that the load sees the change. Some tests put a row into the list by hand
 * beforehand, which shows that a load empties the list even when it has nothing to put there. The
 * dictionary is a step of its own: DataDictionaryDescription reads it, and later loads take tips
 * from it as the installed flag allows.
 */
#include "RegistrationTest.h"

#include "platform/ui/VbConstants.h"

#include <gtest/gtest.h>

namespace {

using registrationtest::RegistrationTest;

class ColumnListTest : public RegistrationTest { };

TEST_F(ColumnListTest, EveryColumnButTheBinaryOneGetsARowWithItsMetadataAndSample)
{
    useDestination(1, QStringLiteral("TC"));
    // A column that is null in the first row and holds a value in the second, and an empty text.
    execute(QStringLiteral("UPDATE Applications SET SubID = NULL, POSTCODE = '' WHERE AltRef = 'FP/06/0040'"));
    // The load has to pass over the NULL in FP/06/0040 and take SUBID's sample from this record,
    // while POSTCODE, empty but not null, keeps its empty text as the sample.
    execute(QStringLiteral("UPDATE Applications SET SubID = 'SAP-1041' WHERE AltRef = 'FP/06/0041'"));
    EXPECT_TRUE(registration().LoadControl());

    // Asserted and not merely expected, because item(23) below exists only with the full count.
    // Rows count from 1, so 23 is the last.
    ASSERT_EQ(list()->count(), 23); // 24 columns, RecordStamp left out
    EXPECT_EQ(list()->item(1)->Text(), QStringLiteral("ALTREF"));
    EXPECT_EQ(list()->item(1)->Key(), QStringLiteral("ALTREF"));
    EXPECT_EQ(list()->item(23)->Text(), QStringLiteral("PARENTREF"));
    EXPECT_FALSE(list()->find(QStringLiteral("RECORDSTAMP")));

    // Sub-item 1 is the sample, 4 the ADO type number as text, 5 whether nulls are allowed and 6
    // the length. Sub-items 2 and 3, the mapped column and the default, belong to the mapping and
    // start out empty.
    const struct {
        const char* column;
        const char* sample;
        const char* type;
        const char* nulls;
        const char* length;
    } rows[] = {
        {"ALTREF", "FP/06/0040", "200", "NO", "20"}, {"SUBID", "SAP-1041", "200", "YES", "50"},
        {"POSTCODE", "", "200", "YES", "10"},        {"PARENTREF", "", "200", "YES", "20"},
        {"FLOORAREA", "38.5", "131", "YES", "19"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.column);
        ui::ListItem* item = row(QString::fromUtf8(r.column));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->SubItems(1), QString::fromUtf8(r.sample));
        EXPECT_EQ(item->SubItems(2), QString());
        EXPECT_EQ(item->SubItems(3), QString());
        EXPECT_EQ(item->SubItems(4), QString::fromUtf8(r.type));
        EXPECT_EQ(item->SubItems(5), QString::fromUtf8(r.nulls));
        EXPECT_EQ(item->SubItems(6), QString::fromUtf8(r.length));
        EXPECT_FALSE(item->Checked());
        EXPECT_EQ(item->ToolTipText(), QString());
    }
}

// A table without records counts as loaded, so the answer is true, yet no column is listed, not
// even by its name.
TEST_F(ColumnListTest, AnEmptyTableGivesAnEmptyListAndTrue)
{
    useDestination(2, QStringLiteral("TP"));
    execute(QStringLiteral("DELETE FROM Planning_Applications"));
    list()->add(QStringLiteral("OLD"), QStringLiteral("OLD"));
    EXPECT_TRUE(registration().LoadControl());
    EXPECT_EQ(list()->count(), 0);
}

// A database without the destination table says so in the destination's words.
TEST_F(ColumnListTest, ADatabaseWithoutTheDestinationTableIsTheWrongKind)
{
    const struct {
        int destination;
        const char* product;
    } cases[] = {{1, "TarnCONTROL"}, {2, "TarnPLANNING"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        useDestination(c.destination, QString());
        // The drops add up: in the second case both tables are gone, and the box must still speak
        // of the destination chosen for that case.
        execute(c.destination == 1 ? QStringLiteral("DROP TABLE Applications")
                                   : QStringLiteral("DROP TABLE Planning_Applications"));
        const QString product = QString::fromUtf8(c.product);
        // Announced before the load that raises it, together with the answer it gets; verify()
        // below then checks that it was shown.
        prompter().expectMsgBox(
            QStringLiteral("Database selected isn't a %1 database. Please change the connection string").arg(product),
            ui::vbOKOnly + ui::vbInformation + ui::vbSystemModal, QStringLiteral("Not a %1 database").arg(product),
            ui::vbOK);
        list()->add(QStringLiteral("OLD"), QStringLiteral("OLD"));
        EXPECT_FALSE(registration().LoadControl());
        EXPECT_EQ(list()->count(), 0);
        EXPECT_TRUE(prompter().verify());
    }
}

// A failed connection differs from a wrong database in that no box is announced here: false and an
// empty list are the whole answer.
TEST_F(ColumnListTest, AConnectionThatCannotOpenFailsWithoutABox)
{
    useDestination(1, QString());
    // SQLite would create a missing file, but not the missing folder around it, so this opening
    // has to fail.
    window->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=")
                                + QString::fromStdString((dir() / "missing" / "none.sqlite3").string()));
    EXPECT_FALSE(registration().LoadControl());
    EXPECT_EQ(list()->count(), 0);
}

TEST_F(ColumnListTest, DictionaryDescriptionsBecomeToolTipsTheLastMatchWinning)
{
    useDestination(1, QStringLiteral("TC"));
    // Names the table and the column in another case than the list does, and is added last, so one
    // row tests both the caseless match and the choice among several matches.
    execute(QStringLiteral("INSERT INTO qsysColumns (colSystem, colTableName, colColumnName, colDescription) "
                           "VALUES ('TC', 'APPLICATIONS', 'altref', 'Reference, later entry')"));
    // The dictionary has a connection string of its own, pointed here at the same database.
    window->setDDConnectionString(connectionString());
    EXPECT_TRUE(registration().DataDictionaryDescription());

    const struct {
        uint8_t installed;
        const char* altRef;
        const char* postcode;
    } cases[] = {{1, "Reference, later entry", ""}, {0, "", ""}, {2, "", ""}};
    // The descriptions are not read again in this loop, only the flag changes: 1 shows them, while
    // 0 and 2 both leave the tips empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.installed));
        window->setDDInstalled(c.installed);
        EXPECT_TRUE(registration().LoadControl());
        EXPECT_EQ(row(QStringLiteral("ALTREF"))->ToolTipText(), QString::fromUtf8(c.altRef));
        EXPECT_EQ(row(QStringLiteral("FEE"))->ToolTipText(),
                  c.installed == 1 ? QStringLiteral("Fee paid with the application") : QString());
        EXPECT_EQ(row(QStringLiteral("POSTCODE"))->ToolTipText(), QString::fromUtf8(c.postcode));
    }

    // Loaded once: a later destination still finds them by column name.
    useDestination(2, QStringLiteral("TP"));
    window->setDDInstalled(1);
    EXPECT_TRUE(registration().LoadControl());
    EXPECT_EQ(row(QStringLiteral("ALTREF"))->ToolTipText(), QStringLiteral("Reference, later entry"));
}

TEST_F(ColumnListTest, ADatabaseWithoutTheDictionaryTableSaysSo)
{
    useDestination(1, QStringLiteral("TC"));
    execute(QStringLiteral("DROP TABLE qsysColumns"));
    window->setDDConnectionString(connectionString());
    prompter().expectMsgBox(QStringLiteral("Database selected isn't a Data Dictionary. Please change the settings"),
                            ui::vbOKOnly + ui::vbInformation + ui::vbSystemModal,
                            QStringLiteral("Database isn't a Data Dictionary"), ui::vbOK);
    EXPECT_FALSE(registration().DataDictionaryDescription());
    // An unreadable dictionary leaves every tool tip empty and the list complete.
    window->setDDInstalled(1);
    EXPECT_TRUE(registration().LoadControl());
    EXPECT_EQ(row(QStringLiteral("ALTREF"))->ToolTipText(), QString());
}

} // namespace
