/*
 * Checks that a column list updated in place looks and reads exactly like one filled from scratch.
 * Two ways of showing are compared: the functions of ColumnListView, which work from the cells
 * alone, and ShownColumns, which also remembers what it last put into a list. Each test shows
 * columns, disturbs the list or the columns, shows again, and then compares the text from state()
 * and the mappings given back by read(). For ShownColumns the tests also check holds(), because
 * what it remembers may be used only as long as nobody else has changed that list.
 */
#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/ui/UiTest.h"

#include "listener/registration/ColumnListView.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/vb/Error.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>
#include <QScrollBar>
#include <QStringList>

#include <functional>
#include <memory>

namespace {

using listener::ColumnMapping;
using listener::ColumnMappings;
namespace view = listener::ColumnListView;

// A column list as the main window makes it: its headers, ticks and pictures.
class ColumnList {
public:
    ColumnList()
    {
        // The order of the headers fixes the sub-item numbers used below: Columns is the row's own
        // text, Sample data is sub-item 1 and Length is sub-item 6.
        for (const char* header :
             {"Columns", "Sample data", "Mapped column", "Default", "Datatype", "Allow Nulls", "Length"})
            list.addColumnHeader(QString::fromLatin1(header));
        list.setCheckboxes(true);
        QPixmap picture(16, 16);
        picture.fill(Qt::darkGray);
        // One picture is enough; the tests refer to it as number 1 in setSmallIcon and setIcon.
        icons.add(QString(), QIcon(picture));
        // Only 60 pixels high, so that twelve rows do not fit and the list has somewhere to
        // scroll.
        list.resize(500, 60);
    }

    // Everything a row shows or gives back, and how the list stands: what it selects and
    // where it is scrolled.
    QStringList state() const
    {
        QStringList rows;
        for (int index = 1; index <= list.count(); ++index) {
            const ui::ListItem& row = *list.item(index);
            // Validity is written beside the text of the tag and the small icon because an unset
            // value and an empty one would both print as nothing. The tick is taken twice, from
            // Checked() and from the item's check state, so that the two cannot drift apart
            // unnoticed.
            QStringList fields{row.Key(),
                               row.Text(),
                               row.ToolTipText(),
                               row.Tag().toString(),
                               QString::number(row.Tag().isValid()),
                               QString::number(row.Checked()),
                               QString::number(row.checkState(0)),
                               row.SmallIcon().toString(),
                               QString::number(row.SmallIcon().isValid()),
                               QString::number(row.icon(0).isNull()),
                               QString::number(row.Icon().isValid())};
            // Starts at 1 because column 0 is the row's text, already taken above; with seven
            // headers this covers sub-items 1 to 6.
            for (int column = 1; column < list.columnHeaderCount(); ++column)
                fields << row.SubItems(column) << row.subItemKey(column);
            rows << fields.join(u'|');
        }
        // Records that some row is selected or current, not which one. That is enough here, since
        // the comparison is with a list nobody has touched.
        rows << QStringLiteral("selected %1, current %2, scrolled to %3")
                    .arg(list.selectedItems().size())
                    .arg(list.currentItem() != nullptr)
                    .arg(list.verticalScrollBar()->value());
        return rows;
    }

    ui::ListView list{QStringLiteral("lstControl")};
    ui::ImageList icons{QStringLiteral("ImageList1")};
};

class ColumnListViewTest : public quorvane::test::UiTest { };

// Gives twelve varchar columns, COLUMN_0 to COLUMN_11, with sizes 40 to 51. The first six each get
// a trait of their own, such as a tip, a sample, a mapping or a numeric type, and the rest stay
// plain. Rows count from 1 and this vector from 0, so columns[4], the numeric one, is list.item(5)
// in the tests.
ColumnMappings sampleColumns()
{
    ColumnMappings columns;
    for (int index = 0; index < 12; ++index) {
        ColumnMapping column;
        column.column = QStringLiteral("COLUMN_%1").arg(index);
        column.type = ado::adVarChar;
        column.size = 40 + index;
        columns.push_back(column);
    }
    columns[0].description = QStringLiteral("The reference");
    columns[1].sample = QStringLiteral("B/SAMPLE");
    columns[2].source = QStringLiteral("SITE + TOWN");
    columns[2].ticked = true;
    columns[3].defaultValue = QStringLiteral("BC");
    columns[4].type = ado::adNumeric;
    columns[4].precision = 9;
    columns[4].scale = 2;
    columns[5].nullable = false;
    return columns;
}

// Showing columns over a list that shows them already (whatever changed in its rows since)
// leaves the list as a list made for them afresh, and gives back the same columns.
TEST_F(ColumnListViewTest, ColumnsShownAgainLookAndReadAsRowsMadeAfresh)
{
    const ColumnMappings columns = sampleColumns();
    // Differs from columns in the mapping only: COLUMN_7 gains a source and a tick, COLUMN_3
    // changes its default and COLUMN_2 loses its source and tick. Going from one to the other and
    // back therefore has to clear cells as well as fill them.
    ColumnMappings mapped = columns;
    mapped[7].source = QStringLiteral("APPLICANT");
    mapped[7].ticked = true;
    mapped[3].defaultValue = QStringLiteral("XX");
    mapped[2].source.clear();
    mapped[2].ticked = false;

    const struct {
        const char* what;
        std::function<void(ui::ListView&)> change;
    } cases[] = {
        {"nothing changed", [](ui::ListView&) {}},
        {"another mapping shown", [&](ui::ListView& list) { view::showMappings(list, mapped); }},
        {"texts, tips and ticks edited",
         [](ui::ListView& list) {
             // These edits hit cells with different origins: item 1 loses the only description,
             // item 2 the only sample, and item 3 the only tick. Item 10 gets a tick it never had,
             // and the length 48 of item 9 becomes 7.
             list.item(1)->setToolTipText(QStringLiteral("changed"));
             list.item(2)->setSubItems(1, QString());
             list.item(6)->setSubItems(4, QStringLiteral("200"));
             list.item(6)->setSubItems(5, QStringLiteral("NO"));
             list.item(9)->setSubItems(6, QStringLiteral("7"));
             list.item(3)->setChecked(false);
             list.item(10)->setChecked(true);
         }},
        {"tags, pictures and sub-item keys left by a copy",
         [](ui::ListView& list) {
             // Item 5 is the numeric COLUMN_4 and item 8 the varchar COLUMN_7, so foreign tags are
             // left on both kinds of row. Tags, pictures and sub-item keys all appear in state(),
             // so any that outlived the next showing would be noticed.
             list.item(5)->setTag(QStringLiteral("1,0"));
             list.item(8)->setTag(QStringLiteral("3,1"));
             list.item(2)->setSmallIcon(1);
             list.item(4)->setIcon(1);
             list.item(4)->setSubItemKey(2, QStringLiteral("K"));
         }},
        {"a row selected, the list scrolled",
         [](ui::ListView& list) {
             // Showing the columns again has to bring selection and scrolling back to where an
             // untouched list has them, not just the cells.
             list.setCurrentItem(list.item(11));
             list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ColumnList fresh;
        view::showColumns(fresh.list, &fresh.icons, columns);
        ColumnList shown;
        view::showColumns(shown.list, &shown.icons, columns);
        c.change(shown.list);
        // Taken after the change and before the second showing, so that the comparison at the end
        // speaks of that showing alone.
        const QTreeWidgetItem* firstRow = shown.list.item(1);
        view::showColumns(shown.list, &shown.icons, columns);
        EXPECT_EQ(shown.state(), fresh.state());
        // read() is given the list and nothing else, so equality here means that the rows
        // themselves carry all the mapping data of these columns, precision and scale included.
        EXPECT_EQ(view::read(shown.list), columns);
        // The rows were kept, not made again.
        EXPECT_EQ(shown.list.item(1), firstRow);
    }
}

// Other columns, or the same in another order, are shown in rows made for them.
TEST_F(ColumnListViewTest, OtherColumnsAreShownInNewRows)
{
    const ColumnMappings columns = sampleColumns();
    // Three ways of not being the same columns: one row too few, the right names in the wrong
    // places, and a name that differs only in case. For the last one, row 7 must come out as
    // column_6, so a caseless comparison of names would not be enough.
    ColumnMappings fewer(columns.begin(), columns.end() - 1);
    ColumnMappings reordered = columns;
    std::swap(reordered[0], reordered[1]);
    ColumnMappings renamed = columns;
    renamed[6].column = QStringLiteral("column_6");
    for (const ColumnMappings* other : {&fewer, &reordered, &renamed}) {
        ColumnList fresh;
        view::showColumns(fresh.list, &fresh.icons, *other);
        ColumnList shown;
        view::showColumns(shown.list, &shown.icons, columns);
        // The list holds the twelve rows of columns at this point. Whatever remained of them, such
        // as a twelfth row when only eleven columns are asked for, would set the two states apart.
        view::showColumns(shown.list, &shown.icons, *other);
        EXPECT_EQ(shown.state(), fresh.state());
        EXPECT_EQ(view::read(shown.list), *other);
    }
}

// Registration's list of what it last showed answers as the list itself: after each of its own
// changes and after any other change of the list (the user's or the mapping builder's edits, the
// list cleared or filled by others), a list worked on through it shows and reads exactly as one
// worked on cell by cell. What it knows is used only while nothing else changed the list.
TEST_F(ColumnListViewTest, RowsKnownFromTheirLastShowingAnswerAsTheirCells)
{
    const ColumnMappings columns = sampleColumns();
    ColumnMappings mapped = columns;
    mapped[7].source = QStringLiteral("APPLICANT");
    mapped[7].ticked = true;
    mapped[3].defaultValue = QStringLiteral("XX");
    mapped[2].source.clear();
    mapped[2].ticked = false;
    // Set to an empty text where the sample columns have a null one. Qt treats the two as equal
    // when comparing, so the row must not count as different for it.
    mapped[9].defaultValue = QStringLiteral("");
    // The same columns as the schema now gives them: other samples, tips, types and sizes.
    ColumnMappings changed = columns;
    changed[0].description.clear();
    changed[1].sample = QStringLiteral("B/OTHER");
    changed[4].precision = 12;
    changed[5].nullable = true;
    changed[6].type = ado::adNumeric;
    changed[6].precision = 5;
    changed[7].type = ado::adInteger;
    changed[7].precision = 3; // a precision without a fixed-point type shows as none
    changed[8].size = 7;
    changed[9].description = QStringLiteral("A new tip");
    // Ten entries against twelve rows.
    ColumnMappings fewer(columns.begin(), columns.end() - 2);
    // Thirteen entries against twelve rows, the last one repeating COLUMN_0. It is given to
    // showMappings only, because showColumns refuses a name that comes twice, as the last test
    // shows.
    ColumnMappings longer = mapped;
    longer.push_back(columns[0]);

    using Step = std::function<void(ui::ListView & list, const std::function<void(const ColumnMappings&)>& showColumns,
                                    const std::function<void(const ColumnMappings&)>& showMappings)>;
    // show, map and edit each build a step that works on a list it is handed, through functions it
    // is handed. The step cannot tell whether those lead to ShownColumns or to the plain
    // functions, so the very same step runs on both lists. The columns are captured by value,
    // which keeps a temporary such as the empty set in "no columns" alive until its step runs.
    const auto show = [](const ColumnMappings& shown) {
        return [shown](ui::ListView&, const auto& showColumns, const auto&) { showColumns(shown); };
    };
    const auto map = [](const ColumnMappings& shown) {
        return [shown](ui::ListView&, const auto&, const auto& showMappings) { showMappings(shown); };
    };
    // Changes the list without going through either showing function, which is how an edit by the
    // user or by other code reaches it.
    const auto edit = [](std::function<void(ui::ListView&)> change) {
        return [change](ui::ListView& list, const auto&, const auto&) { change(list); };
    };
    // The steps build on each other, each starting from the rows the one before left, so their
    // order is part of the test. The known column follows a simple pattern. Showing columns makes
    // the list known. Showing a mapping keeps it as it was: known stays known, and unknown stays
    // unknown, as over the typed text. An edit makes it unknown, even one that merely selects a
    // row, except where a text is set to what it already is.
    const struct {
        const char* what;
        Step step;
        bool known; // whether the list is known after the step
    } steps[] = {
        {"columns shown", show(columns), true},
        {"a mapping shown", map(mapped), true},
        {"the same mapping shown again", map(mapped), true},
        {"the columns shown again", show(columns), true},
        {"the mapping again", map(mapped), true},
        {"the columns as the schema now gives them", show(changed), true},
        {"a mapping of more columns than rows", map(longer), true},
        {"a mapping of fewer columns than rows", map(fewer), true},
        {"a text typed into a row",
         edit([](ui::ListView& list) { list.item(3)->setSubItems(2, QStringLiteral("TYPED")); }), false},
        {"a mapping over the typed text", map(mapped), false},
        {"the columns over the typed text", show(changed), true},
        {"a tick given by a click", edit([](ui::ListView& list) { list.item(5)->setCheckState(0, Qt::Checked); }),
         false},
        {"the columns over the click", show(changed), true},
        {"a text set as it stands",
         edit([](ui::ListView& list) { list.item(2)->setSubItems(1, list.item(2)->SubItems(1)); }), true},
        {"a type, nullability and size typed as other texts of the same values", edit([](ui::ListView& list) {
             // Item 2 is COLUMN_1, a nullable varchar of size 40 + 1 = 41. The three texts mean
             // the same values but are spelled differently, so a comparison of values would see no
             // change while the cells do show one. The list has to become unknown, and the next
             // showing has to restore the plain spelling.
             list.item(2)->setSubItems(4, QStringLiteral(" 200 "));
             list.item(2)->setSubItems(5, QStringLiteral("yes"));
             list.item(2)->setSubItems(6, QStringLiteral("+41"));
         }),
         false},
        {"the columns over those texts", show(changed), true},
        {"tags, pictures and sub-item keys left by a copy", edit([](ui::ListView& list) {
             list.item(5)->setTag(QStringLiteral("1,0"));
             list.item(8)->setTag(QStringLiteral("3, 1"));
             list.item(2)->setSmallIcon(1);
             list.item(4)->setIcon(1);
             list.item(4)->setSubItemKey(2, QStringLiteral("K"));
         }),
         false},
        {"the columns over the copy", show(changed), true},
        {"a row selected", edit([](ui::ListView& list) { list.setCurrentItem(list.item(11)); }), false},
        {"the columns from the top", show(changed), true},
        {"the list cleared", edit([](ui::ListView& list) { list.Clear(); }), false},
        {"a mapping over the cleared list", map(mapped), false},
        {"the columns over the cleared list", show(columns), true},
        {"a row removed and made again as it was", edit([](ui::ListView& list) {
             // The new row has the old key, text and place, but is another object with OTHER as
             // its sample. After the insert item(5) is COLUMN_4 again, so the row takes over the
             // type, nullability and length of that numeric neighbour. Checking the count and the
             // keys alone would mistake it for the row that was shown before.
             list.remove(4);
             ui::ListItem* row = list.insert(4, QStringLiteral("COLUMN_3"), QStringLiteral("COLUMN_3"));
             row->setSubItems(1, QStringLiteral("OTHER"));
             for (int index = 4; index <= 6; ++index)
                 row->setSubItems(index, list.item(5)->SubItems(index));
         }),
         false},
        {"the mapping over the row made again", map(mapped), false},
        {"the columns over the row made again", show(mapped), true},
        {"the list filled with other rows by others", edit([](ui::ListView& list) {
             list.Clear();
             list.add(QStringLiteral("OTHER"), QStringLiteral("OTHER"))->setSubItems(2, QStringLiteral("X"));
         }),
         false},
        {"other columns", show(fewer), true},
        {"no columns", show({}), true},
        {"the columns again", show(columns), true},
        {"the mapping at last", map(mapped), true},
    };

    // Both lists go through all the steps side by side: known is served by shown, plain by the
    // functions that work from the cells.
    ColumnList known;
    ColumnList plain;
    listener::ShownColumns shown;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.step(
            known.list, [&](const ColumnMappings& c) { shown.showColumns(known.list, &known.icons, c); },
            [&](const ColumnMappings& c) { shown.showMappings(known.list, c); });
        s.step(
            plain.list, [&](const ColumnMappings& c) { view::showColumns(plain.list, &plain.icons, c); },
            [&](const ColumnMappings& c) { view::showMappings(plain.list, c); });
        EXPECT_EQ(known.state(), plain.state());
        // Checked after each step, so that a wrong answer is caught where it arises and not only
        // when a later reading goes wrong.
        EXPECT_EQ(shown.holds(known.list), s.known);
        const ColumnMappings read = shown.read(known.list);
        // The readings are compared with the cells and with each other, not with the columns
        // passed in. Those cannot always come back: changed[7] carries a precision of 3 that an
        // integer type shows as none.
        EXPECT_EQ(read, view::read(known.list));
        EXPECT_EQ(read, view::read(plain.list));
    }
}

// What is known of one list says nothing of another, nor of a list made where one was.
TEST_F(ColumnListViewTest, RowsKnownOfOneListAreNotTakenForAnother)
{
    const ColumnMappings columns = sampleColumns();
    listener::ShownColumns shown;
    // Held by a pointer so that the list can be destroyed while shown, which remembers it, lives
    // on.
    auto first = std::make_unique<ColumnList>();
    shown.showColumns(first->list, &first->icons, columns);
    ColumnList other;
    EXPECT_FALSE(shown.holds(other.list));
    // For a list it does not know, read() has to go to the cells, and here there are none.
    EXPECT_TRUE(shown.read(other.list).empty());
    first.reset();
    // A new list may well be placed at the address of the destroyed one. Several are made in turn
    // to give that a chance, and a match of the address alone must not count as knowing the list.
    for (int made = 0; made < 4; ++made) {
        auto again = std::make_unique<ColumnList>();
        EXPECT_FALSE(shown.holds(again->list));
        EXPECT_TRUE(shown.read(again->list).empty());
    }
}

// Rows made for columns with the same name twice are not known: the second row is refused.
TEST_F(ColumnListViewTest, ColumnsThatCannotBeShownLeaveTheListUnknown)
{
    ColumnMappings columns = sampleColumns();
    columns.push_back(columns[0]);
    ColumnList list;
    listener::ShownColumns shown;
    // A first showing that succeeds makes the list known, so the check after the exception proves
    // that the failed showing withdrew that knowledge.
    shown.showColumns(list.list, &list.icons, sampleColumns());
    EXPECT_THROW(shown.showColumns(list.list, &list.icons, columns), vb::Error);
    EXPECT_FALSE(shown.holds(list.list));
    // However many rows were in place when the exception came, the reading must be that of the
    // cells as they now stand.
    EXPECT_EQ(shown.read(list.list), view::read(list.list));
}

} // namespace
