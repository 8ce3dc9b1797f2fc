#pragma once
#include "platform/ui/ImageList.h"
#include "platform/ui/KeyIndex.h"

#include <QPointer>
#include <QTreeWidget>
#include <QVariant>

namespace ui {

class KeyedTreeWidget;

// An item of a keyed list or tree: a key unique in its control, a tag and pictures from the
// control's image list.
class KeyedItem : public QTreeWidgetItem {
public:
    ~KeyedItem() override;

    const QString& Key() const { return m_key; }
    // Raises 35602 when another item of the control has the key; the item keeps its old key.
    void setKey(const QString& key);

    QVariant Tag() const { return m_tag; }
    void setTag(const QVariant& tag);

protected:
    explicit KeyedItem(KeyedTreeWidget* owner) : m_owner(owner) { }
    KeyedTreeWidget* owner() const { return m_owner; }
    // Counts a change of what the item holds outside the view's data (tags, pictures' keys).
    void noteChange();

private:
    friend class KeyedTreeWidget;
    KeyedTreeWidget* m_owner;
    QString m_key;
    QVariant m_tag;
};

// What list views and tree views share: the key index, the image list, hit tests in twips
// and VB's mouse-state arguments.
class KeyedTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    ~KeyedTreeWidget() override;

    void setImageList(ImageList* images) { m_images = images; }
    ImageList* imageList() const { return m_images; }

    // VB's Shift and Button arguments of mouse and drag events.
    static int shiftState(Qt::KeyboardModifiers modifiers);
    static int buttonState(Qt::MouseButtons buttons);

    // Counts every change of the items and of their state in the view, by code or by the user:
    // items added, removed or moved, any of their data (texts, pictures, ticks, tool tips),
    // keys and tags, expansion, selection and the current item. Two equal counts mean that
    // nothing changed in between, so what was worked out from the items then still holds.
    quint64 changes() const { return m_changes; }

protected:
    KeyedTreeWidget(const QString& name, QWidget* parent);

    // Called after every change of the items counted by changes(); nothing by default.
    virtual void itemsChanged() { }

    // The item at a point given in twips from the control's top-left corner.
    QTreeWidgetItem* itemAtTwips(double xTwips, double yTwips) const;
    // A viewport point as twips from the control's top-left corner.
    QPointF twipsFromViewport(QPointF viewportPoint) const;

    // A picture of the image list by index or key; raises 35613 when there is no image list.
    QIcon picture(const QVariant& indexOrKey) const;

    KeyIndex<KeyedItem>& keys() { return m_keys; }
    const KeyIndex<KeyedItem>& keys() const { return m_keys; }
    // Removes every item and every key.
    void clearItems();

private:
    friend class KeyedItem;
    void countChange();

    KeyIndex<KeyedItem> m_keys;
    QPointer<ImageList> m_images;
    bool m_closing = false;
    quint64 m_changes = 0;
};

} // namespace ui
