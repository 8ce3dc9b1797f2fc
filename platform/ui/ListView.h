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

    // The row at a point in twips from the control's top-left corner, or none.
    ListItem* HitTest(double xTwips, double yTwips) const;
    ListItem* selectedItem() const;

    void setCheckboxes(bool on);
    bool checkboxes() const { return m_checkboxes; }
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

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class ListItem;
    ListItem* create(int position, const QString& key, const QString& text, const QVariant& smallIcon);
    void onItemChanged(QTreeWidgetItem* item, int column);

    int m_headers = 0;
    bool m_checkboxes = false;
};

} // namespace ui
