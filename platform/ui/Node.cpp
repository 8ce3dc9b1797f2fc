/*
 * Keeps a node's two pictures and finds its neighbours by position. Both picture setters look the
 * new picture up first, then store it, redraw and report the change.
 */
#include "platform/ui/Node.h"

#include "platform/ui/TreeView.h"

namespace ui {

Node::Node(TreeView* owner) : KeyedItem(owner)
{
}

TreeView* Node::treeView() const
{
    return static_cast<TreeView*>(owner());
}

void Node::setImage(const QVariant& indexOrKey)
{
    treeView()->picture(indexOrKey); // raises before anything changes
    m_image = indexOrKey;
    showPicture();
    noteChange();
}

void Node::setSelectedImage(const QVariant& indexOrKey)
{
    treeView()->picture(indexOrKey);
    m_selectedImage = indexOrKey;
    showPicture();
    noteChange();
}

void Node::showPicture()
{
    // An unset or null selected picture falls back to the normal one.
    const bool useSelected = isSelected() && m_selectedImage.isValid() && !m_selectedImage.isNull();
    setIcon(0, treeView()->picture(useSelected ? m_selectedImage : m_image));
}

Node* Node::sibling(int offset) const
{
    auto* self = const_cast<Node*>(this);
    if (QTreeWidgetItem* p = parent()) {
        // The first child's previous sibling gives 0 - 1 = -1, which is out of range and returns
        // null.
        const int i = p->indexOfChild(self) + offset;
        return i >= 0 && i < p->childCount() ? static_cast<Node*>(p->child(i)) : nullptr;
    }
    QTreeWidget* tree = treeWidget();
    if (!tree)
        return nullptr;
    const int i = tree->indexOfTopLevelItem(self) + offset;
    return i >= 0 && i < tree->topLevelItemCount() ? static_cast<Node*>(tree->topLevelItem(i)) : nullptr;
}

} // namespace ui
