/*
 * Checks a combo box that lists one field of a recordset and answers with the value of a bound
 * column. The fixture counts Click and Change apart, because a selection made by code raises only
 * Change. Some tests bind the applications, with a code behind each description; others bind the
 * sequences with no bound column. One test shares its recordset with a grid, so that a row written
 * there must show up in the list.
 */
#include "DataBoundTest.h"
#include "tests/fixtures/qt/RaisedError.h"

#include "platform/ado/AdoError.h"
#include "platform/ui/data/DataCombo.h"
#include "platform/ui/data/DataGrid.h"

#include <QTest>

namespace {

using quorvane::test::errorOf;
using namespace ui;
using quorvane::test::DataBoundTest;

class DataComboTest : public DataBoundTest {
protected:
    DataComboTest()
    {
        QObject::connect(&combo, &DataCombo::Click, [this] { ++clicks; });
        QObject::connect(&combo, &DataCombo::Change, [this] { ++changes; });
    }

    // The application list as the defaults administration binds it.
    void bindApplications()
    {
        auto rs = ado::Recordset::create();
        rs->Open(QStringLiteral("SELECT DescOfApplication, ApplicationCode, KeyTableName FROM zstblAddToSQL "
                                "WHERE (NOT (ApplicationCode = 'AAAA')) AND (KeyTableName IS NOT NULL)\r\n"
                                "ORDER BY DescOfApplication"),
                 connection(), ado::adOpenStatic, ado::adLockReadOnly);
        // The fields are named before there is a recordset to check them against. Once one is
        // bound, naming a field it lacks raises ItemNotFound, as the last test shows.
        combo.setListField(QStringLiteral("DescOfApplication"));
        combo.setBoundColumn(QStringLiteral("ApplicationCode"));
        combo.setRowSource(rs);
    }

    QStringList entries() const
    {
        QStringList list;
        for (int i = 0; i < combo.count(); ++i)
            list << combo.itemText(i);
        return list;
    }

    DataCombo combo{QStringLiteral("cboAppCode")};
    int clicks = 0;
    int changes = 0;
};

TEST_F(DataComboTest, ListsTheListFieldAndSelectsByBoundText)
{
    bindApplications();
    EXPECT_EQ(entries(),
              QStringList({QStringLiteral("TarnCONTROL Building Control"),
                           QStringLiteral("TarnPLANNING Development Control")}));
    EXPECT_EQ(combo.boundValue(1), QStringLiteral("TP"));

    // The match ignores case, and BoundText then gives the record's own spelling: \"tp\" goes in
    // and \"TP\" comes out.
    combo.setBoundText(QStringLiteral("tp"));
    EXPECT_EQ(combo.Text(), QStringLiteral("TarnPLANNING Development Control"));
    EXPECT_EQ(combo.BoundText(), QStringLiteral("TP"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(clicks, 0); // only the user's choice clicks

    // No record has this code, so the selection is cleared; the combo does not stay on TP.
    combo.setBoundText(QStringLiteral("XX"));
    EXPECT_EQ(combo.Text(), QString());
    EXPECT_EQ(combo.BoundText(), QString());
}

TEST_F(DataComboTest, TheUsersChoiceRaisesClick)
{
    combo.setStyle(dbcDropdownList);
    bindApplications();
    // Starts on the first entry so that the Down key has a second one to move to. Choosing it by
    // code does not click, which leaves exactly one click for the key.
    combo.setCurrentIndex(0);
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(combo.BoundText(), QStringLiteral("TP"));
}

TEST_F(DataComboTest, TextSelectsTheMatchingEntry)
{
    auto sequences = openSequences();
    combo.setListField(QStringLiteral("SequenceName"));
    combo.setRowSource(sequences);
    // With no bound column, BoundText below gives the list field's value, though BoundColumn
    // itself stays empty.
    EXPECT_EQ(combo.BoundColumn(), QString());

    combo.setText(QStringLiteral("planrefno"));
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.BoundText(), QStringLiteral("PlanRefNo"));
    combo.setText(QStringLiteral("Dropped")); // typed text that no record has
    EXPECT_EQ(combo.Text(), QStringLiteral("Dropped"));
    EXPECT_EQ(combo.BoundText(), QString());
    // A plain drop-down list cannot hold text that is not an entry, so the text kept a moment ago
    // now leaves the combo empty.
    combo.setStyle(dbcDropdownList);
    combo.setText(QStringLiteral("Dropped"));
    EXPECT_EQ(combo.Text(), QString());
}

TEST_F(DataComboTest, ReFillListsWhatTheGridWroteAndKeepsTheShownEntry)
{
    auto sequences = openSequences();
    combo.setListField(QStringLiteral("SequenceName"));
    combo.setRowSource(sequences);
    combo.setText(QStringLiteral("YearDefault"));
    DataGrid grid(QStringLiteral("grdSequences"));
    grid.setDataSource(sequences);
    // AfterUpdate comes once the row is written, so ReFill finds the new name in the recordset
    // that both controls share.
    QObject::connect(&grid, &DataGrid::AfterUpdate, [&] { combo.ReFill(); });
    // Forgets the changes raised while setting up, so the 0 expected below is about the refill
    // alone.
    changes = 0;

    grid.setCurrentCell(1, 0);
    grid.setText(QStringLiteral("PlanRefNo2"));
    // Leaving row 1 writes it, which raises AfterUpdate and refills the combo. YearDefault is
    // still among the entries and must stay selected without a Change.
    grid.setRow(0);
    EXPECT_EQ(entries(),
              QStringList({QStringLiteral("BCRefNo"), QStringLiteral("PlanRefNo2"), QStringLiteral("YearDefault")}));
    EXPECT_EQ(combo.Text(), QStringLiteral("YearDefault"));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(routedErrors().isEmpty()) << routedErrors().join(u'\n').toStdString();
}

TEST_F(DataComboTest, AFieldTheRecordsetLacksOrAClosedRecordsetIsRefused)
{
    bindApplications();
    EXPECT_EQ(errorOf([&] { combo.setBoundColumn(QStringLiteral("AppCode")); }), ado::err::ItemNotFound);
    EXPECT_EQ(errorOf([&] { combo.setListField(QStringLiteral("Description")); }), ado::err::ItemNotFound);
    EXPECT_EQ(combo.count(), 2); // still the list it had
    EXPECT_EQ(combo.BoundColumn(), QStringLiteral("ApplicationCode"));
    // Closes the recordset while the combo is still bound to it, so the refill has nothing open to
    // read.
    combo.RowSource()->Close();
    EXPECT_EQ(errorOf([&] { combo.ReFill(); }), ado::err::ObjectClosed);
}

} // namespace
