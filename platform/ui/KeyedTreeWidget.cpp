/*
 * Ties items to a key index and funnels changes from the model, the view, the selection and the
 * items' own setters into countChange, which raises the counter and then calls itemsChanged. Items
 * hold a raw pointer to their view and take their key out of its index when deleted singly.
 * m_closing turns that off while the whole view is emptied, by clearItems or the destructor.
 */
#include "platform/ui/KeyedTreeWidget.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbConstants.h"

namespace ui {

KeyedItem::~KeyedItem()
{
    // Qt detaches an item from its view before deleting it, so the item keeps its own owner.
    if (m_owner && !m_owner->m_closing)
        m_owner->m_keys.erase(m_key, this);
}

void KeyedItem::setKey(const QString& key)
{
    if (m_owner) {
        // Looked up before the erase, so a refused key leaves the index and m_key as they were.
        // Changing "A1" to "a1" on the same item passes, because the holder found is the item
        // itself.
        const KeyedItem* holder = m_owner->m_keys.find(key);
        if (holder && holder != this)
            throw vb::Error(errKeyNotUnique);
        m_owner->m_keys.erase(m_key, this);
        m_owner->m_keys.insert(key, this);
    }
    m_key = key;
    noteChange();
}

void KeyedItem::setTag(const QVariant& tag)
{
    m_tag = tag;
    noteChange();
}

void KeyedItem::noteChange()
{
    if (m_owner && !m_owner->m_closing)
        m_owner->countChange();
}

KeyedTreeWidget::KeyedTreeWidget(const QString& name, QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(name);
    // One action may fire several of these signals, so the count can rise by more than one; only
    // whether two counts are equal has meaning.
    const auto counted = [this] { countChange(); };
    QAbstractItemModel* items = model();
    connect(items, &QAbstractItemModel::dataChanged, this, counted);
    connect(items, &QAbstractItemModel::headerDataChanged, this, counted);
    connect(items, &QAbstractItemModel::rowsInserted, this, counted);
    connect(items, &QAbstractItemModel::rowsRemoved, this, counted);
    connect(items, &QAbstractItemModel::rowsMoved, this, counted);
    connect(items, &QAbstractItemModel::columnsInserted, this, counted);
    connect(items, &QAbstractItemModel::columnsRemoved, this, counted);
    connect(items, &QAbstractItemModel::modelReset, this, counted);
    connect(items, &QAbstractItemModel::layoutChanged, this, counted);
    connect(this, &QTreeView::expanded, this, counted);
    connect(this, &QTreeView::collapsed, this, counted);
    // These two connections belong to the selection model present now; one installed later would
    // not be counted.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, counted);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, counted);
}

void KeyedTreeWidget::countChange()
{
    ++m_changes;
    itemsChanged();
}

KeyedTreeWidget::~KeyedTreeWidget()
{
    // The derived views are gone already: their slots must not hear of the items going, nor
    // this view count changes past its end.
    QObject::disconnect(model(), nullptr, this, nullptr);
    QObject::disconnect(selectionModel(), nullptr, this, nullptr);
    m_closing = true;
    blockSignals(true);
    // Emptied here rather than by the base class, because the items' destructors read m_closing
    // through their owner and this class's members are gone by the time the base destructor runs.
    QTreeWidget::clear();
}

void KeyedTreeWidget::clearItems()
{
    // The dying items skip their own erase, and the index is emptied in one step afterwards. The
    // last countChange lets itemsChanged run with items and keys both gone.
    m_closing = true;
    QTreeWidget::clear();
    m_closing = false;
    m_keys.clear();
    countChange();
}

int KeyedTreeWidget::shiftState(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= vbShiftMask;
    if (modifiers & Qt::ControlModifier)
        shift |= vbCtrlMask;
    if (modifiers & Qt::AltModifier)
        shift |= vbAltMask;
    return shift;
}

int KeyedTreeWidget::buttonState(Qt::MouseButtons buttons)
{
    int button = 0;
    if (buttons & Qt::LeftButton)
        button |= vbLeftButton;
    if (buttons & Qt::RightButton)
        button |= vbRightButton;
    if (buttons & Qt::MiddleButton)
        button |= vbMiddleButton;
    return button;
}

QTreeWidgetItem* KeyedTreeWidget::itemAtTwips(double xTwips, double yTwips) const
{
    const QPoint inViewport = viewport()->mapFrom(this, pixelsFromTwips(xTwips, yTwips));
    // The viewport excludes the header and frame, so a point over those, or over a scroll bar,
    // gives no item.
    if (!viewport()->rect().contains(inViewport))
        return nullptr;
    return itemAt(inViewport);
}

QPointF KeyedTreeWidget::twipsFromViewport(QPointF viewportPoint) const
{
    const QPoint inControl = viewport()->mapTo(this, viewportPoint.toPoint());
    return {twipsFromPixels(inControl.x()), twipsFromPixels(inControl.y())};
}

QIcon KeyedTreeWidget::picture(const QVariant& indexOrKey) const
{
    // Settled before the image list is needed, so clearing a picture works without one; a 0 still
    // raises 35613 in that case.
    if (!indexOrKey.isValid() || indexOrKey.isNull())
        return {};
    if (!m_images)
        throw vb::Error(35613, QStringLiteral("ImageList must be initialized before it can be used"));
    return m_images->picture(indexOrKey);
}

} // namespace ui
