#pragma once
#include <Qt>

class QMimeData;

namespace ui {

class ListItem;
class ListView;
class Node;
class TreeView;

// Drags without a mouse, for tests: the events go to the target's viewport exactly as a real
// drag delivers them (enter, move, drop), so the same drop handler runs.

// Drops the data at a point in twips from the list's top-left corner, anywhere, rows or not.
bool dropAt(ListView& target, double xTwips, double yTwips, const QMimeData& data,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Drops the data at the centre of a row. Returns whether the list accepted the drop.
bool dropOnItem(ListView& target, ListItem& row, const QMimeData& data,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Presses the mouse on the node, as the user does to start a drag, takes what the tree would
// drag from there (its selected node's text) and drops it on the row, with Shift held or not.
bool dragNodeToItem(TreeView& source, Node& node, ListView& target, ListItem& row,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace ui
