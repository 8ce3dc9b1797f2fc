#pragma once
#include <QString>
#include <QWidget>

#include <span>

class QGridLayout;

namespace listener {

// One cell of a window's design laid out in rows and columns: the control's object name, the
// caption of a label that the layout makes itself (nullptr for a control the window makes),
// the control such a label names for screen readers (nullptr for none), and the cell.
struct GridPlacement {
    const char* name;
    const char* caption;
    const char* labels;
    int row;
    int column;
    int rowSpan;
    int columnSpan;
};

// Which column and row of a grid take the room left over.
struct GridStretch {
    int column;
    int row;
};

// Lays out the controls of one container from its design table, in the table's order: a row
// with a caption makes a label of that name and text in `container`; any other row puts the
// container's direct child of that name in its cell. Labels are made after the controls the
// window made, so they never come between those in the order of the focus.
void layOutGrid(QWidget& container, QGridLayout& grid, std::span<const GridPlacement> design, GridStretch stretch);

// The direct child of a container by its object name.
template <typename T = QWidget>
T* designedChild(QWidget& container, const char* name)
{
    return container.findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

} // namespace listener
