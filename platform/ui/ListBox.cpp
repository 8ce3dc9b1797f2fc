/*
 * Reads a list's selected text and inserts items in caseless order.
 */
#include "platform/ui/ListBox.h"

#include <QListWidget>

namespace ui {

QString listText(const QListWidget& list)
{
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text();
}

void addSorted(QListWidget& list, const QString& item)
{
    // Scans from the end: with a, C, d, a new c passes d and lands at row 2, after C.
    int row = list.count();
    while (row > 0 && QString::compare(list.item(row - 1)->text(), item, Qt::CaseInsensitive) > 0)
        --row;
    list.insertItem(row, item);
}

} // namespace ui
