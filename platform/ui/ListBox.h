#pragma once
#include <QString>

class QListWidget;

namespace ui {

// What forms need of a VB list box, over a QListWidget.

// The list's Text: the selected item's text, "" when no item is selected.
QString listText(const QListWidget& list);

// AddItem on a sorted list box: the item goes after every item that sorts before or equal to
// it, comparing without case, so the list stays in order and equal items keep the order they
// were added in.
void addSorted(QListWidget& list, const QString& item);

} // namespace ui
