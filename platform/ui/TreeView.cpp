/*
 * Adds keyed nodes, pictures and VB-style events to a tree widget. Nodes are created in add(), and
 * the casts from QTreeWidgetItem to Node rely on every item being one. A user's choice reaches
 * NodeClick by two routes, the itemClicked signal and keyPressEvent(), while a selection change by
 * itself only redraws pictures. Key lookups go through the index returned by keys(), and drags
 * take their text from the selected node.
 */
#include "platform/ui/TreeView.h"

#include "platform/ui/ErrorRouting.h"
#include "platform/ui/Twips.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidgetItemIterator>

namespace ui {

TreeView::TreeView(const QString& name, QWidget* parent) : KeyedTreeWidget(name, parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TreeView::onSelectionChanged);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        guarded(objectName() + QStringLiteral("_NodeClick"), [&] { emit NodeClick(static_cast<Node*>(item)); });
    });
}

Node* TreeView::add(const QString& relativeKey, int relationship, const QString& key, const QString& text,
                    const QVariant& image, const QVariant& selectedImage)
{
    // A missing relative key raises its error here, before anything is created.
    Node* relative = relativeKey.isEmpty() ? nullptr : node(relativeKey);
    return add(relative, relationship, key, text, image, selectedImage);
}

Node* TreeView::add(Node* relative, int relationship, const QString& key, const QString& text, const QVariant& image,
                    const QVariant& selectedImage)
{
    if (keys().find(key))
        throw vb::Error(errKeyNotUnique);
    // The results are dropped. If either call throws, it does so before the node exists, and the
    // tree stays as it was.
    picture(image);
    picture(selectedImage);

    auto* created = new Node(this);
    created->setText(text);
    // Null when there is no relative or when the relative is at the top level; the helpers below
    // then work on the top-level items.
    QTreeWidgetItem* parentItem = relative ? relative->parent() : nullptr;
    auto insertAt = [&](QTreeWidgetItem* parent, int position) {
        if (parent)
            parent->insertChild(position, created);
        else
            insertTopLevelItem(position, created);
    };
    auto positionOf = [&](Node* n) { return parentItem ? parentItem->indexOfChild(n) : indexOfTopLevelItem(n); };
    auto siblingCount = [&] { return parentItem ? parentItem->childCount() : topLevelItemCount(); };
    // With siblings A, B and C and B as the relative, tvwFirst inserts at 0, tvwPrevious at 1,
    // which moves B to 2, and tvwNext at 2. tvwChild appends below B itself. tvwLast and any
    // unknown value go after C.
    if (!relative)
        insertTopLevelItem(topLevelItemCount(), created);
    else if (relationship == tvwChild)
        relative->addChild(created);
    else if (relationship == tvwFirst)
        insertAt(parentItem, 0);
    else if (relationship == tvwNext)
        insertAt(parentItem, positionOf(relative) + 1);
    else if (relationship == tvwPrevious)
        insertAt(parentItem, positionOf(relative));
    else
        insertAt(parentItem, siblingCount());

    created->setKey(key);
    // Both images are stored before showPicture(), which takes no arguments and has to work from
    // what the node holds.
    created->m_image = image;
    created->m_selectedImage = selectedImage;
    created->showPicture();
    return created;
}

Node* TreeView::node(const QString& key) const
{
    return static_cast<Node*>(keys().get(key));
}

Node* TreeView::find(const QString& key) const
{
    return static_cast<Node*>(keys().find(key));
}

int TreeView::count() const
{
    int n = 0;
    // Visits nodes at all depths, collapsed branches included. The cast is needed because the
    // iterator takes a non-const widget; nothing is changed through it.
    for (QTreeWidgetItemIterator it(const_cast<TreeView*>(this)); *it; ++it)
        ++n;
    return n;
}

void TreeView::remove(const QString& key)
{
    // node() raises an error for a missing key, so a failed lookup deletes nothing. Deleting an
    // item takes it out of the tree and deletes its children.
    delete node(key);
}

Node* TreeView::selectedItem() const
{
    const auto selected = selectedItems();
    return selected.isEmpty() ? nullptr : static_cast<Node*>(selected.first());
}

void TreeView::setSelectedItem(Node* node)
{
    // In single selection mode this also selects the node. Pictures are updated through
    // onSelectionChanged(), but itemClicked is not emitted.
    setCurrentItem(node);
}

Node* TreeView::HitTest(double xTwips, double yTwips) const
{
    return static_cast<Node*>(itemAtTwips(xTwips, yTwips));
}

void TreeView::setDragsNodeText(bool on)
{
    // Nodes can be dragged out, but the tree accepts no drops.
    setDragEnabled(on);
    setDragDropMode(on ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
}

void TreeView::onSelectionChanged()
{
    // Selected nodes show their SelectedImage; nodes are few, so every picture is redrawn.
    guarded(objectName() + QStringLiteral("_SelectedImage"), [&] {
        for (QTreeWidgetItemIterator it(this); *it; ++it) {
            auto* n = static_cast<Node*>(*it);
            if (n->m_selectedImage.isValid() && !n->m_selectedImage.isNull())
                n->showPicture();
        }
    });
}

void TreeView::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so MouseDown handlers already see the selection this press made.
    // NodeClick follows later, when the button is released.
    QTreeWidget::mousePressEvent(event);
    const QPointF at = twipsFromViewport(event->position());
    const int button = buttonState(event->buttons());
    const int shift = shiftState(event->modifiers());
    guarded(objectName() + QStringLiteral("_MouseDown"), [&] { emit MouseDown(button, shift, at.x(), at.y()); });
}

void TreeView::keyPressEvent(QKeyEvent* event)
{
    // Remembered before the base class moves the current item, and used only for comparison. A key
    // that leaves the current node where it was raises no NodeClick.
    const QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    QTreeWidgetItem* after = currentItem();
    // A node the keyboard moved to is chosen as a click would choose it, so whatever acts on
    // the chosen node acts on the one the user sees selected.
    if (after && after != before && after->isSelected())
        guarded(objectName() + QStringLiteral("_NodeClick"), [&] { emit NodeClick(static_cast<Node*>(after)); });
}

QStringList TreeView::mimeTypes() const
{
    // Only plain text is offered, not the item format QTreeWidget would use by itself.
    return {QStringLiteral("text/plain")};
}

QMimeData* TreeView::mimeData(const QList<QTreeWidgetItem*>&) const
{
    // The drag carries the selected node's text, whichever node the press started on.
    return dragData();
}

QMimeData* TreeView::dragData() const
{
    // With nothing selected the result is null, and the item view then starts no drag. Otherwise
    // the caller takes ownership of the new object.
    const Node* dragged = selectedItem();
    if (!dragged)
        return nullptr;
    auto* data = new QMimeData;
    data->setText(dragged->Text());
    return data;
}

} // namespace ui
