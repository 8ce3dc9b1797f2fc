#pragma once
#include "platform/ui/KeyedTreeWidget.h"

namespace ui {

class ListView;

// A row of a report-style list view: text, sub-items 1..n in the further columns, a tick,
// a tool tip, pictures and a 1-based index.
class ListItem : public KeyedItem {
public:
    using QTreeWidgetItem::setText;

    QString Text() const { return text(0); }
    void setText(const QString& text) { QTreeWidgetItem::setText(0, text); }

    // Sub-item i is column i; raises 380 for an index outside 1 .. columns - 1.
    QString SubItems(int index) const;
    void setSubItems(int index, const QString& text);
    // Keys of sub-items are kept for copying rows; nothing looks sub-items up by key.
    QString subItemKey(int index) const;
    void setSubItemKey(int index, const QString& key);

    bool Checked() const { return m_checked; }
    // A tick set here does not raise the list's ItemCheck event.
    void setChecked(bool checked);

    QString ToolTipText() const { return toolTip(0); }
    void setToolTipText(const QString& text) { setToolTip(0, text); }

    QVariant SmallIcon() const { return m_smallIcon; }
    void setSmallIcon(const QVariant& indexOrKey);
    QVariant Icon() const { return m_icon; }
    void setIcon(const QVariant& indexOrKey);

    int Index() const;
    bool Selected() const { return isSelected(); }

    ListView* listView() const;

private:
    friend class ListView;
    explicit ListItem(ListView* owner);
    void checkSubItemIndex(int index) const;

    bool m_checked = false;
    QVariant m_smallIcon;
    QVariant m_icon;
};

} // namespace ui
