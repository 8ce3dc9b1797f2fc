/*
 * Puts 1-based, keyed rows on a tree widget set up to look like a flat report list. New rows go
 * through create, which undoes the insertion if the picture is refused. With fitted columns, a
 * change only marks the widths stale; fitColumns then works them out once, from the event loop
 * while the list is visible or from showEvent otherwise. Each row's m_checked is the tick last
 * known to the program, and onItemChanged compares it with the box to decide whether to raise
 * ItemCheck.
 */
#include "platform/ui/ListView.h"

#include "platform/ui/ErrorRouting.h"
#include "platform/ui/Twips.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>

namespace ui {

ListView::ListView(const QString& name, QWidget* parent) : KeyedTreeWidget(name, parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    setColumnCount(1);
    // Without a label of its own the tree widget would show the column number as the header text.
    setHeaderLabels({QString()});
    connect(this, &QTreeWidget::itemChanged, this, &ListView::onItemChanged);
}

void ListView::addColumnHeader(const QString& text, double widthTwips)
{
    // The widget starts with one column, so the first header reuses it (1 > 1 is false) and the
    // second is the first to add a column (2 > 1).
    ++m_headers;
    if (m_headers > columnCount())
        setColumnCount(m_headers);
    headerItem()->setText(m_headers - 1, text);
    setColumnWidthTwips(m_headers, widthTwips);
}

void ListView::setColumnWidthTwips(int column, double widthTwips)
{
    // Tested against the headers added, not columnCount(), so column 1 is refused until it has a
    // header.
    if (column < 1 || column > m_headers)
        throw vb::Error(errIndexOutOfBounds);
    setColumnWidth(column - 1, pixelsFromTwips(widthTwips));
    // A width of zero or less hides the column, and a later positive width shows it again.
    header()->setSectionHidden(column - 1, widthTwips <= 0);
}

ListItem* ListView::create(int position, const QString& key, const QString& text, const QVariant& smallIcon)
{
    // Tested before the row is made, so a duplicate key leaves the list as it was.
    if (keys().find(key))
        throw vb::Error(errKeyNotUnique);
    auto* row = new ListItem(this);
    row->setFlags(row->flags() | (m_checkboxes ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
    if (m_checkboxes)
        row->setCheckState(0, Qt::Unchecked);
    row->setText(text);
    insertTopLevelItem(position, row);
    row->setKey(key);
    try {
        row->setSmallIcon(smallIcon);
    } catch (...) {
        // Deleting a tree item also takes it out of its tree, so a refused picture leaves no row
        // behind.
        delete row;
        throw;
    }
    return row;
}

ListItem* ListView::add(const QString& key, const QString& text, const QVariant& smallIcon)
{
    return create(count(), key, text, smallIcon);
}

ListItem* ListView::insert(int index, const QString& key, const QString& text, const QVariant& smallIcon)
{
    // One past the end is allowed and appends: with 3 rows, index 4 becomes position 3.
    if (index < 1 || index > count() + 1)
        throw vb::Error(errIndexOutOfBounds);
    return create(index - 1, key, text, smallIcon);
}

ListItem* ListView::item(int index) const
{
    if (index < 1 || index > count())
        throw vb::Error(errIndexOutOfBounds);
    return static_cast<ListItem*>(topLevelItem(index - 1));
}

ListItem* ListView::item(const QString& key) const
{
    return static_cast<ListItem*>(keys().get(key));
}

ListItem* ListView::find(const QString& key) const
{
    return static_cast<ListItem*>(keys().find(key));
}

void ListView::remove(int index)
{
    // item raises on a bad index before anything is deleted. The rows after the deleted one move
    // down by one index.
    delete item(index);
}

void ListView::remove(const QString& key)
{
    delete item(key);
}

void ListView::showFromTheTop()
{
    if (selectionModel()->hasSelection() || currentIndex().isValid())
        selectionModel()->clear();
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

ListItem* ListView::HitTest(double xTwips, double yTwips) const
{
    return static_cast<ListItem*>(itemAtTwips(xTwips, yTwips));
}

ListItem* ListView::selectedItem() const
{
    const auto selected = selectedItems();
    return selected.isEmpty() ? nullptr : static_cast<ListItem*>(selected.first());
}

void ListView::setCheckboxes(bool on)
{
    // Stored before the rows are touched: switching off clears their check data, and onItemChanged
    // must then return at once instead of taking the missing box for an unticking.
    m_checkboxes = on;
    for (int i = 0; i < count(); ++i) {
        auto* row = static_cast<ListItem*>(topLevelItem(i));
        row->setFlags(on ? row->flags() | Qt::ItemIsUserCheckable : row->flags() & ~Qt::ItemIsUserCheckable);
        if (on)
            row->setCheckState(0, row->Checked() ? Qt::Checked : Qt::Unchecked);
        else
            row->setData(0, Qt::CheckStateRole, QVariant());
    }
}

void ListView::setColumnsFitContents(bool on)
{
    m_fitContents = on;
    // Fixed: sized here, never by the user; the last column still fills the width left.
    header()->setSectionResizeMode(on ? QHeaderView::Fixed : QHeaderView::Interactive);
    if (on)
        contentsChanged();
}

void ListView::itemsChanged()
{
    contentsChanged();
}

void ListView::contentsChanged()
{
    if (!m_fitContents)
        return;
    // Stays set while the list is hidden, which is how showEvent knows there is work to do.
    m_widthsStale = true;
    if (m_fitQueued || !isVisible())
        return;
    // Three rows added in one handler queue a single pass: the first change sets this flag and the
    // other two return above.
    m_fitQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so that a change made from here on can queue a pass of its own.
            m_fitQueued = false;
            fitColumns();
        },
        Qt::QueuedConnection);
}

void ListView::fitColumns()
{
    // Visibility is tested again because the list may have been hidden after the pass was queued.
    // The stale flag is then kept for the next show.
    if (!m_widthsStale || !isVisible())
        return;
    m_widthsStale = false;
    // The header's own sizing to contents, once: the last column keeps filling what is left
    // when the header stretches it.
    QHeaderView* columns = header();
    columns->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The slot is protected in QHeaderView, so it is called by name. The direct call finishes
    // measuring before the mode goes back to Fixed, which keeps the widths just found.
    QMetaObject::invokeMethod(columns, "resizeSections", Qt::DirectConnection);
    columns->setSectionResizeMode(QHeaderView::Fixed);
}

void ListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    if (isVisible()) {
        KeyedTreeWidget::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    m_layoutOnShow = true;
    // What does not measure: the editors' data and the view's geometry.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void ListView::showEvent(QShowEvent* event)
{
    if (m_layoutOnShow) {
        m_layoutOnShow = false;
        doItemsLayout();
    }
    KeyedTreeWidget::showEvent(event);
    // A widget already counts as visible inside its show event, so fitColumns does not turn back
    // here. It runs after the postponed layout above.
    fitColumns();
}

void ListView::changeEvent(QEvent* event)
{
    KeyedTreeWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        contentsChanged();
}

void ListView::onItemChanged(QTreeWidgetItem* changed, int column)
{
    if (column != 0 || !m_checkboxes)
        return;
    auto* row = static_cast<ListItem*>(changed);
    const bool ticked = row->checkState(0) == Qt::Checked;
    // A box ticked by the user reads true against a stored false and goes on; a new text in column
    // 0 leaves both equal and stops here.
    if (ticked == row->m_checked)
        return; // set from code, or not a tick change at all
    // Stored before the signal, so a handler that asks Checked() gets the new state.
    row->m_checked = ticked;
    guarded(objectName() + QStringLiteral("_ItemCheck"), [&] { emit ItemCheck(row); });
}

void ListView::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends the later move and drop events only to a widget that accepted the enter event.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ListView::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QPointF at = twipsFromViewport(event->position());
    const int button = buttonState(event->buttons());
    const int shift = shiftState(event->modifiers());
    guarded(objectName() + QStringLiteral("_OLEDragDrop"),
            [&] { emit OLEDragDrop(event->mimeData(), button, shift, at.x(), at.y()); });
}

} // namespace ui
