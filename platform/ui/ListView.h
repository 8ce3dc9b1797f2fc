#pragma once
#include "platform/ui/KeyedTreeWidget.h"
#include "platform/ui/ListItem.h"

class QMimeData;

namespace ui {

// A report-style list view over QTreeWidget: column headers, keyed rows with sub-items,
// ticks, tool tips and small icons, 1-based indices, hit tests in twips, and text dropped on it.
class ListView : public KeyedTreeWidget {
    Q_OBJECT
public:
    explicit ListView(const QString& name, QWidget* parent = nullptr);

    // ColumnHeaders
    void addColumnHeader(const QString& text, double widthTwips = 1440);
    int columnHeaderCount() const { return m_headers; }
    void setColumnWidthTwips(int column, double widthTwips); // 1-based column

    // ListItems.Add: appends a row, or inserts it at a 1-based index. A duplicate key raises
    // 35602 and adds nothing.
    ListItem* add(const QString& key = {}, const QString& text = {}, const QVariant& smallIcon = {});
    ListItem* insert(int index, const QString& key = {}, const QString& text = {}, const QVariant& smallIcon = {});
    int count() const { return topLevelItemCount(); }
    // By 1-based index (35600 out of range) or by key (35601 when missing).
    ListItem* item(int index) const;
    ListItem* item(const QString& key) const;
    ListItem* find(const QString& key) const;
    void remove(int index);
    void remove(const QString& key);
    void Clear() { clearItems(); }
    // The view as it stands after its rows were made again, the rows kept: nothing selected,
    // no current row, scrolled to the first row.
    void showFromTheTop();

    // The row at a point in twips from the control's top-left corner, or none.
    ListItem* HitTest(double xTwips, double yTwips) const;
    ListItem* selectedItem() const;

    void setCheckboxes(bool on);
    bool checkboxes() const { return m_checkboxes; }
    // Keeps every column as wide as what it shows (its header, texts, pictures and ticks),
    // within the header's smallest and largest section sizes; the user cannot resize them. The
    // widths are worked out when the list is shown and, while it can be seen, once after its
    // rows changed (at the next pass of the event loop, however many changes came before);
    // never while it is hidden, where nobody sees them.
    void setColumnsFitContents(bool on);
    bool columnsFitContents() const { return m_fitContents; }
    void setSmallIcons(ImageList* images) { setImageList(images); }
    // OLEDropMode manual: dropped text raises OLEDragDrop.
    void setAcceptsDroppedText(bool on)
    {
        setAcceptDrops(on);
        viewport()->setAcceptDrops(on);
    }

signals:
    // The user changed a row's tick (never for ticks set from code).
    void ItemCheck(ui::ListItem* item);
    // Text was dropped; x and y in twips from the control's top-left corner, VB's button
    // and shift states.
    void OLEDragDrop(const QMimeData* data, int button, int shift, double xTwips, double yTwips);

public:
    // A row's data changed. While the list is hidden its rows are not measured again for each
    // change (a change in the first row measures its text): they are laid out anew when the list
    // is shown.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

protected:
    void itemsChanged() override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class ListItem;
    ListItem* create(int position, const QString& key, const QString& text, const QVariant& smallIcon);
    void onItemChanged(QTreeWidgetItem* item, int column);
    // The columns' widths no longer fit what they show: they are worked out again now when the
    // list can be seen, else when it is shown.
    void contentsChanged();
    void fitColumns();

    int m_headers = 0;
    bool m_checkboxes = false;
    bool m_fitContents = false;
    // The widths were not worked out since the rows last changed.
    bool m_widthsStale = false;
    // A pass of the event loop will work them out.
    bool m_fitQueued = false;
    // Rows changed while hidden: laid out again when shown.
    bool m_layoutOnShow = false;
};

} // namespace ui
