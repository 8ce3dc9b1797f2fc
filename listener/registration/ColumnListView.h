#pragma once
#include "listener/registration/ColumnMapping.h"

#include <QPointer>

namespace ui {
class ImageList;
class ListItem;
class ListView;
} // namespace ui

namespace listener {

// The sub-items of a row of the main window's column list, counted from 1 after the row's text.
enum ColumnListColumn : int {
    SampleData = 1,
    MappedColumn = 2,
    DefaultColumn = 3,
    Datatype = 4,
    AllowNulls = 5,
    Length = 6,
};

// How the column list lstControl shows the columns registration works on, and how what the
// list holds (the mapping builder's sources, ticks set by the program) comes back: the row's
// text and key are the column, its tool tip the description, its tick whether the column is
// mapped, its tag a fixed-point column's "precision,scale", and its sub-items the rest, numbers
// in decimal digits and nullability as "YES" or "NO".
namespace ColumnListView {

// A row as a column. A type or size that is not a number reads as -1, which no check accepts.
ColumnMapping read(const ui::ListItem& row);
ColumnMappings read(const ui::ListView& list);

// Rebuilds the list with one row per column, in order, with the list's small icons.
void showColumns(ui::ListView& list, ui::ImageList* icons, const ColumnMappings& columns);
// Shows the columns' mapped sources, defaults and ticks in their rows, row by row; what the
// schema gave (text, key, sample, type, size, nullability, description) stays.
void showMappings(ui::ListView& list, const ColumnMappings& columns);

} // namespace ColumnListView

// The column list as registration last left it, so that it is neither read back cell by cell
// nor compared cell by cell with what is shown next: the columns each row reads back as. What
// is known was made by showColumns, which leaves every row as a row made for its column, and
// kept up to date by registration's own changes of the list since. It holds only while the
// list counts no change since those (the list counts every change of its rows, their texts,
// ticks, tips, tags, pictures and keys, and of its selection): a tick or a text changed by the
// user or the mapping builder, a list cleared or filled with other rows, or another list, makes
// it unknown. The list is then read, or compared and set, cell by cell, as it always was, until
// showColumns makes it known again.
class ShownColumns {
public:
    // What ColumnListView::read(list) gives.
    ColumnMappings read(const ui::ListView& list) const;
    // What ColumnListView::showColumns and showMappings do, the cells compared with what is
    // known when the list holds it.
    void showColumns(ui::ListView& list, ui::ImageList* icons, const ColumnMappings& columns);
    void showMappings(ui::ListView& list, const ColumnMappings& columns);

    // Whether the list is as registration left it, with rows known.
    bool holds(const ui::ListView& list) const;

private:
    void forget();
    void leave(const ui::ListView& list);

    QPointer<const ui::ListView> m_list;
    // The list's count of changes when registration left it.
    quint64 m_seen = 0;
    // Row by row, the column each row reads back as.
    ColumnMappings m_rows;
};

} // namespace listener
