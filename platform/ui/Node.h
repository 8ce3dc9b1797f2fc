#pragma once
#include "platform/ui/KeyedTreeWidget.h"

namespace ui {

class TreeView;

// A node of a tree view: key, text, pictures by index or key into the tree's image list,
// and the links of VB's Node (parent, first child, next and previous sibling).
class Node : public KeyedItem {
public:
    using QTreeWidgetItem::setText;

    QString Text() const { return text(0); }
    void setText(const QString& text) { QTreeWidgetItem::setText(0, text); }

    QVariant Image() const { return m_image; }
    void setImage(const QVariant& indexOrKey);
    // Shown instead of Image while the node is selected; empty means Image.
    QVariant SelectedImage() const { return m_selectedImage; }
    void setSelectedImage(const QVariant& indexOrKey);

    Node* Parent() const { return static_cast<Node*>(parent()); }
    int Children() const { return childCount(); }
    Node* Child() const { return childCount() ? static_cast<Node*>(child(0)) : nullptr; }
    Node* Next() const { return sibling(1); }
    Node* Previous() const { return sibling(-1); }

    bool Expanded() const { return isExpanded(); }
    void setExpanded(bool expanded) { QTreeWidgetItem::setExpanded(expanded); }
    bool Selected() const { return isSelected(); }

    TreeView* treeView() const;

private:
    friend class TreeView;
    explicit Node(TreeView* owner);
    Node* sibling(int offset) const;
    void showPicture();

    QVariant m_image;
    QVariant m_selectedImage;
};

} // namespace ui
