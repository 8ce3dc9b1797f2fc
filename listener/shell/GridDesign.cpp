/*
 * Fills a grid from a design table: rows with a caption become new labels, the others place
 * controls that are already children of the container.
 */
#include "listener/shell/GridDesign.h"

#include "platform/ui/FieldLooks.h"

#include <QGridLayout>
#include <QLabel>
#include <QWidget>

namespace listener {

void layOutGrid(QWidget& container, QGridLayout& grid, std::span<const GridPlacement> design, GridStretch stretch)
{
    for (const GridPlacement& cell : design) {
        QWidget* control = nullptr;
        if (cell.caption) {
            auto* label = new QLabel(QString::fromLatin1(cell.caption), &container);
            label->setObjectName(QString::fromLatin1(cell.name));
            if (cell.labels) {
                // The field must exist already; otherwise the label is placed without being tied
                // to it.
                if (QWidget* field = designedChild(container, cell.labels))
                    ui::labelField(*label, *field);
            }
            control = label;
        } else {
            control = designedChild(container, cell.name);
        }
        // A name with no control leaves its cell empty.
        if (control)
            grid.addWidget(control, cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    }
    grid.setColumnStretch(stretch.column, 1);
    // A negative row, such as -1, sets no row stretch.
    if (stretch.row >= 0)
        grid.setRowStretch(stretch.row, 1);
}

} // namespace listener
