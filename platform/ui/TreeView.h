#pragma once
#include "platform/ui/KeyedTreeWidget.h"
#include "platform/ui/Node.h"

namespace ui {

// Where Nodes.Add puts a node relative to another.
inline constexpr int tvwFirst = 0;
inline constexpr int tvwLast = 1;
inline constexpr int tvwNext = 2;
inline constexpr int tvwPrevious = 3;
inline constexpr int tvwChild = 4;

// A tree view over QTreeWidget with VB's keyed Nodes collection. It can be a drag source that
// carries the selected node's text, as with automatic OLE dragging.
class TreeView : public KeyedTreeWidget {
    Q_OBJECT
public:
    explicit TreeView(const QString& name, QWidget* parent = nullptr);

    // Nodes.Add. Without a relative the node goes last at the top level. A relative key that
    // no node has raises 35601, a duplicate key 35602; neither adds a node.
    Node* add(const QString& relativeKey, int relationship, const QString& key, const QString& text,
              const QVariant& image = {}, const QVariant& selectedImage = {});
    Node* add(Node* relative, int relationship, const QString& key, const QString& text, const QVariant& image = {},
              const QVariant& selectedImage = {});

    // Nodes(key): 35601 when no node has the key.
    Node* node(const QString& key) const;
    Node* find(const QString& key) const;
    int count() const;
    // Removes the node with its children.
    void remove(const QString& key);
    void Clear() { clearItems(); }

    Node* selectedItem() const;
    void setSelectedItem(Node* node);

    // The node at a point in twips from the control's top-left corner, or none.
    Node* HitTest(double xTwips, double yTwips) const;

    // OLEDragMode automatic: a drag starts by itself and carries the selected node's text.
    void setDragsNodeText(bool on);
    // What a drag from the tree carries now: the selected node's text, or nothing.
    QMimeData* dragData() const;

signals:
    // A node chosen by the user: clicked with the mouse, or reached with the keyboard (arrow
    // keys, Home, End, typing its first letters). Choosing a node from code raises nothing.
    void NodeClick(ui::Node* node);
    // x and y in twips from the control's top-left corner, VB's button and shift states.
    void MouseDown(int button, int shift, double xTwips, double yTwips);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;

private:
    friend class Node;
    void onSelectionChanged();
};

} // namespace ui
