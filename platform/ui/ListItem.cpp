/*
 * Stores a row's sub-item texts and keys in the item's columns, and its tick and picture
 * references in members whose changes are reported through noteChange.
 */
#include "platform/ui/ListItem.h"

#include "platform/ui/ListView.h"

namespace ui {

namespace {
constexpr int SubItemKeyRole = Qt::UserRole + 1;
}

ListItem::ListItem(ListView* owner) : KeyedItem(owner)
{
}

ListView* ListItem::listView() const
{
    // The cast holds because the constructor takes only a ListView as owner.
    return static_cast<ListView*>(owner());
}

void ListItem::checkSubItemIndex(int index) const
{
    // Column 0 is the item's own text, so three headers allow 1 and 2, and a single header allows
    // none.
    if (index < 1 || index >= listView()->columnHeaderCount())
        throw vb::Error(380);
}

QString ListItem::SubItems(int index) const
{
    checkSubItemIndex(index);
    return text(index);
}

void ListItem::setSubItems(int index, const QString& text)
{
    checkSubItemIndex(index);
    QTreeWidgetItem::setText(index, text);
}

QString ListItem::subItemKey(int index) const
{
    checkSubItemIndex(index);
    return data(index, SubItemKeyRole).toString();
}

void ListItem::setSubItemKey(int index, const QString& key)
{
    checkSubItemIndex(index);
    setData(index, SubItemKeyRole, key);
}

void ListItem::setChecked(bool checked)
{
    // The remembered tick changes first, so the view sees no difference to report.
    m_checked = checked;
    if (listView()->checkboxes())
        setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    // With check boxes off no item data changes, so this call is what counts the new tick.
    noteChange();
}

void ListItem::setSmallIcon(const QVariant& indexOrKey)
{
    // The lookup can throw, so it comes first and a failure keeps the old m_smallIcon.
    QTreeWidgetItem::setIcon(0, listView()->picture(indexOrKey));
    m_smallIcon = indexOrKey;
    noteChange();
}

void ListItem::setIcon(const QVariant& indexOrKey)
{
    m_icon = indexOrKey;
    noteChange();
}

int ListItem::Index() const
{
    return listView()->indexOfTopLevelItem(const_cast<ListItem*>(this)) + 1;
}

} // namespace ui
