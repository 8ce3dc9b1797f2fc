/*
 * Checks two helpers that work on a plain Qt list widget: one inserts an item at its sorted place,
 * the other returns the text of the selected item. Neither test shows the list, since both look at
 * its contents and selection alone.
 */
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ui/ListBox.h"

#include <QListWidget>

namespace {

using quorvane::test::UiTest;

class ListBoxTest : public UiTest { };

QStringList itemsOf(const QListWidget& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.item(i)->text();
    return items;
}

TEST_F(ListBoxTest, SortedAddKeepsOrderWithoutCaseAndEqualItemsInTheOrderAdded)
{
    QListWidget list;
    // The three spellings of "east" compare as equal, so each goes behind those already there:
    // east, East, EAST. The empty text sorts before "a".
    for (const char* item : {"North", "east", "East", "", "b", "EAST", "a"})
        ui::addSorted(list, QLatin1String(item));
    EXPECT_EQ(itemsOf(list),
              (QStringList{QString(), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("east"),
                           QStringLiteral("East"), QStringLiteral("EAST"), QStringLiteral("North")}));
}

TEST_F(ListBoxTest, TextIsTheSelectedItemOrNothing)
{
    QListWidget list;
    list.addItems({QStringLiteral("North"), QStringLiteral("South")});
    EXPECT_EQ(ui::listText(list), QString());
    list.setCurrentRow(1);
    EXPECT_EQ(ui::listText(list), QStringLiteral("South"));
    list.clearSelection(); // the current row without a selection is no choice
    EXPECT_EQ(ui::listText(list), QString());
}

} // namespace
