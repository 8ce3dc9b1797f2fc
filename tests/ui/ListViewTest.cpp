/*
 * Checks a list view whose rows are addressed by a position counted from 1 or by a key that
 * ignores case. The fixture builds a visible list with seven columns and tick boxes, and each test
 * adds its own rows. Failing calls run through errorOf, which turns the raised error into a number
 * to compare. Later tests tell ticks by the user from ticks by code, and check geometry, where
 * twips, pixels and two ways of counting columns meet.
 */
#include "tests/fixtures/qt/RaisedError.h"
#include "tests/fixtures/ui/UiTest.h"
#include "tests/fixtures/ui/UserInput.h"

#include "platform/ui/Application.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPixmap>
#include <QTest>

namespace {

using quorvane::test::errorOf;
using namespace ui;
using quorvane::test::UiTest;

class ListViewTest : public UiTest {
protected:
    ListViewTest()
    {
        // Seven headers give a row its text and sub-items 1 to 6, which is why the tests treat
        // sub-item 7 as out of range.
        for (const char* h :
             {"Columns", "Sample data", "Mapped column", "Default", "Datatype", "Allow Nulls", "Length"})
            list.addColumnHeader(QLatin1String(h));
        list.setCheckboxes(true);
        list.resize(600, 300);
        // Shown at a fixed size so that rows have real positions for clicks and hit tests.
        list.show();
    }

    // What a user's click on a row's tick box does.
    void clickTick(ListItem* row) { quorvane::test::clickTickBox(list, row); }

    ListView list{QStringLiteral("lstControl")};
};

TEST_F(ListViewTest, RowsAreKeyedAndIndexedFromOne)
{
    list.add(QStringLiteral("ALTREF"), QStringLiteral("ALTREF"));
    list.add(QStringLiteral("NAME"), QStringLiteral("NAME"));
    // Inserting at 1 moves ALTREF to 2 and NAME to 3, so the lookup by "name" must give the new
    // index and not the one the row was added with.
    list.insert(1, QStringLiteral("ID"), QStringLiteral("ID"));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(1)->Text(), QStringLiteral("ID"));
    EXPECT_EQ(list.item(QStringLiteral("name"))->Index(), 3); // keys ignore case
    // find returns null for an unknown key, while item with the same kind of key raises 35601, as
    // the table below shows.
    EXPECT_EQ(list.find(QStringLiteral("missing")), nullptr);

    struct Case {
        const char* what;
        std::function<void()> call;
        int error;
    };
    // The cases share the three rows above and rely on failed calls changing nothing: index 4 is
    // past the end only while the count is still 3.
    const Case cases[] = {
        {"duplicate key on add", [&] { list.add(QStringLiteral("AltRef"), QStringLiteral("x")); }, 35602},
        {"duplicate key by setting it", [&] { list.item(1)->setKey(QStringLiteral("NAME")); }, 35602},
        {"missing key", [&] { list.item(QStringLiteral("SITE")); }, 35601},
        {"index 0", [&] { list.item(0); }, 35600},
        {"index past the end", [&] { list.item(4); }, 35600},
        {"sub-item 0", [&] { list.item(1)->SubItems(0); }, 380},
        {"sub-item past the columns", [&] { list.item(1)->setSubItems(7, QStringLiteral("x")); }, 380},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.call), c.error) << c.what;
    EXPECT_EQ(list.count(), 3); // nothing was added by a failed add
    EXPECT_EQ(list.item(1)->Key(), QStringLiteral("ID")); // a refused key leaves the old one
}

TEST_F(ListViewTest, RowWithoutKeyGetsOneLaterAndKeysFollowRemoval)
{
    // The row starts without a key and is entered under one afterwards, so setKey has to update
    // the lookup as well as the row.
    ListItem* row = list.add();
    row->setText(QStringLiteral("SITE"));
    row->setKey(QStringLiteral("SITE"));
    EXPECT_EQ(list.item(QStringLiteral("SITE")), row);
    list.add(QString(), QStringLiteral("no key")); // rows without keys never clash
    list.add(QString(), QStringLiteral("no key either"));
    list.remove(QStringLiteral("SITE"));
    EXPECT_EQ(list.count(), 2);
    list.add(QStringLiteral("SITE")); // the key is free again
    // Clear has to forget the keys along with the rows, or the next add would be refused as a
    // duplicate.
    list.Clear();
    EXPECT_EQ(list.count(), 0);
    list.add(QStringLiteral("SITE"));
    delete list.item(1); // rows deleted behind the list's back free their keys too
    EXPECT_EQ(list.find(QStringLiteral("SITE")), nullptr);
}

TEST_F(ListViewTest, RowCarriesSubItemsTipTagAndPicture)
{
    ImageList images(QStringLiteral("ImageList1"));
    QPixmap red(16, 16);
    red.fill(Qt::red);
    images.add(QStringLiteral("unmapped"), QIcon(red));
    images.add(QStringLiteral("mapped"), QIcon(red));

    ListItem* row = list.add(QStringLiteral("ALTREF"), QStringLiteral("ALTREF"));
    // Pictures are looked up in the attached image list, so even a number that would later be
    // valid is refused until there is one.
    EXPECT_EQ(errorOf([&] { row->setSmallIcon(1); }), 35613); // no image list yet
    list.setSmallIcons(&images);
    row->setSmallIcon(QStringLiteral("mapped"));
    EXPECT_FALSE(row->icon(0).isNull());
    // The list holds two pictures, so 3 is out of range and gives 35600, while an unknown picture
    // key gives 35601. Neither failure replaces the picture set before, as the check after them
    // shows.
    EXPECT_EQ(errorOf([&] { row->setSmallIcon(3); }), 35600);
    EXPECT_EQ(errorOf([&] { row->setSmallIcon(QStringLiteral("other")); }), 35601);
    EXPECT_EQ(row->SmallIcon(), QVariant(QStringLiteral("mapped")));

    // Fills sub-items 1 to 6 with 10 to 60, so a value read from the wrong column shows at once:
    // sub-item 2 must be "20".
    for (int i = 1; i <= 6; ++i)
        row->setSubItems(i, QString::number(i * 10));
    row->setSubItemKey(2, QStringLiteral("MAP"));
    row->setToolTipText(QStringLiteral("Reference of the application"));
    row->setTag(QVariant(42));
    EXPECT_EQ(row->SubItems(6), QStringLiteral("60"));
    EXPECT_EQ(row->text(2), QStringLiteral("20")); // sub-item n is column n + 1
    EXPECT_EQ(row->subItemKey(2), QStringLiteral("MAP"));
    EXPECT_EQ(row->ToolTipText(), QStringLiteral("Reference of the application"));
    EXPECT_EQ(row->Tag().toInt(), 42);
}

TEST_F(ListViewTest, ItemCheckFiresForTheUsersTicksOnly)
{
    ListItem* a = list.add(QStringLiteral("A"), QStringLiteral("A"));
    ListItem* b = list.add(QStringLiteral("B"), QStringLiteral("B"));
    QList<ListItem*> checked;
    QObject::connect(&list, &ListView::ItemCheck, [&](ListItem* row) { checked << row; });

    // The changes from code end with a unticked and b ticked. The clicks below therefore tick a
    // and untick b, which shows that the event reports both directions.
    a->setChecked(true);
    a->setChecked(false);
    b->setChecked(true);
    a->setText(QStringLiteral("renamed")); // not a tick at all
    EXPECT_TRUE(checked.isEmpty());

    clickTick(a);
    EXPECT_EQ(checked, QList<ListItem*>({a}));
    EXPECT_TRUE(a->Checked());
    clickTick(b);
    EXPECT_EQ(checked, QList<ListItem*>({a, b}));
    EXPECT_FALSE(b->Checked());
}

TEST_F(ListViewTest, ItemCheckHandlerMayUntickFromCodeWithoutRecursion)
{
    ListItem* row = list.add(QStringLiteral("A"), QStringLiteral("A"));
    int events = 0;
    QObject::connect(&list, &ListView::ItemCheck, [&](ListItem* r) {
        ++events;
        // Changing the tick inside its own event must stay silent, or the handler would be called
        // again. The count of 1 proves that the user's click alone was reported.
        r->setChecked(false); // an unmapped row refuses the tick
    });
    clickTick(row);
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(row->Checked());
    EXPECT_EQ(row->checkState(0), Qt::Unchecked);
}

TEST_F(ListViewTest, HitTestFindsTheRowUnderAPointInTwips)
{
    ListItem* first = list.add(QStringLiteral("A"), QStringLiteral("A"));
    ListItem* second = list.add(QStringLiteral("B"), QStringLiteral("B"));
    auto twipsOf = [&](ListItem* row) {
        // visualItemRect counts from the viewport, which starts below the header, while HitTest
        // counts from the list itself. The point is mapped before it becomes twips at 15 to the
        // pixel; without that it would land too high by the header's height.
        const QPoint p = list.viewport()->mapTo(&list, list.visualItemRect(row).center());
        return QPointF(p.x() * 15.0, p.y() * 15.0);
    };
    EXPECT_EQ(list.HitTest(twipsOf(first).x(), twipsOf(first).y()), first);
    EXPECT_EQ(list.HitTest(twipsOf(second).x(), twipsOf(second).y()), second);
    // Two rows fill just the top of a list 300 pixels high, so a point 5 pixels above its lower
    // edge meets no row.
    EXPECT_EQ(list.HitTest(twipsOf(first).x(), 15.0 * (list.height() - 5)), nullptr); // below the rows
    EXPECT_EQ(list.HitTest(twipsOf(first).x(), 15.0 * 2), nullptr); // on the header
}

TEST_F(ListViewTest, ZeroWidthColumnsAreHiddenButKeepTheirSubItems)
{
    // The list counts columns from 1 and Qt's header from 0, so column 5 is section 4. It is also
    // the column of sub-item 4, whose text must survive the hiding.
    list.setColumnWidthTwips(5, 0);
    EXPECT_TRUE(list.header()->isSectionHidden(4));
    ListItem* row = list.add(QStringLiteral("A"));
    row->setSubItems(4, QStringLiteral("200"));
    EXPECT_EQ(row->SubItems(4), QStringLiteral("200"));
}

// Rows whose texts or looks changed while the list was hidden are where they show once it is
// shown again, and the columns fit what they show.
TEST_F(ListViewTest, RowsChangedWhileHiddenShowWhereTheyAreOnceShown)
{
    ListItem* first = list.add(QStringLiteral("A"), QStringLiteral("A"));
    ListItem* second = list.add(QStringLiteral("B"), QStringLiteral("B"));
    list.setColumnsFitContents(true);
    // Lets the list lay itself out with the small rows first, so that positions or widths kept
    // from before the change would fail the checks below.
    DoEvents();
    list.hide();
    QFont large = list.font();
    large.setPointSize(large.pointSize() * 3);
    first->QTreeWidgetItem::setFont(0, large);
    first->setSubItems(2, QStringLiteral("A MAPPING WIDER THAN ITS COLUMN"));
    DoEvents();
    list.show();
    DoEvents();
    const int rowHeight = QFontMetrics(large).height();
    EXPECT_GE(list.visualItemRect(first).height(), rowHeight);
    // The second row did not change, but it has to move down by at least the new height of the
    // first. A stale layout would leave the two overlapping.
    EXPECT_GE(list.visualItemRect(second).top(), rowHeight);
    EXPECT_GE(list.header()->sectionSize(2), QFontMetrics(list.font()).horizontalAdvance(first->SubItems(2)));
}

} // namespace
