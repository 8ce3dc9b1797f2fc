#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/ui/UiTest.h"

#include "listener/registration/ColumnListView.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>
#include <QScrollBar>
#include <QStringList>

#include <functional>

namespace {

using listener::ColumnMapping;
using listener::ColumnMappings;
namespace view = listener::ColumnListView;

// A column list as the main window makes it: its headers, ticks and pictures.
class ColumnList {
public:
    ColumnList()
    {
        for (const char* header :
             {"Columns", "Sample data", "Mapped column", "Default", "Datatype", "Allow Nulls", "Length"})
            list.addColumnHeader(QString::fromLatin1(header));
        list.setCheckboxes(true);
        QPixmap picture(16, 16);
        picture.fill(Qt::darkGray);
        icons.add(QString(), QIcon(picture));
        list.resize(500, 60);
    }

    // Everything a row shows or gives back, and how the list stands: what it selects and
    // where it is scrolled.
    QStringList state() const
    {
        QStringList rows;
        for (int index = 1; index <= list.count(); ++index) {
            const ui::ListItem& row = *list.item(index);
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
            for (int column = 1; column < list.columnHeaderCount(); ++column)
                fields << row.SubItems(column) << row.subItemKey(column);
            rows << fields.join(u'|');
        }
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
             list.item(5)->setTag(QStringLiteral("1,0"));
             list.item(8)->setTag(QStringLiteral("3,1"));
             list.item(2)->setSmallIcon(1);
             list.item(4)->setIcon(1);
             list.item(4)->setSubItemKey(2, QStringLiteral("K"));
         }},
        {"a row selected, the list scrolled",
         [](ui::ListView& list) {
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
        const QTreeWidgetItem* firstRow = shown.list.item(1);
        view::showColumns(shown.list, &shown.icons, columns);
        EXPECT_EQ(shown.state(), fresh.state());
        EXPECT_EQ(view::read(shown.list), columns);
        // The rows were kept, not made again.
        EXPECT_EQ(shown.list.item(1), firstRow);
    }
}

// Other columns, or the same in another order, are shown in rows made for them.
TEST_F(ColumnListViewTest, OtherColumnsAreShownInNewRows)
{
    const ColumnMappings columns = sampleColumns();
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
        view::showColumns(shown.list, &shown.icons, *other);
        EXPECT_EQ(shown.state(), fresh.state());
        EXPECT_EQ(view::read(shown.list), *other);
    }
}

} // namespace
