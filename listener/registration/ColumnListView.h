#pragma once
#include "listener/registration/ColumnMapping.h"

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

} // namespace listener
