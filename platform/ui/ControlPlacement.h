#pragma once
#include "platform/ui/Twips.h"

#include <QLabel>
#include <QWidget>

#include <span>

namespace ui {

// Puts a control where the form's design put it, in twips.
inline void place(QWidget& control, double left, double top, double width, double height)
{
    control.setGeometry(ui::pixelsFromTwips(left), ui::pixelsFromTwips(top), ui::pixelsFromTwips(width),
                        ui::pixelsFromTwips(height));
}

// One control of a form's design: its object name, the caption of a label that the layout
// makes itself (nullptr for a control the form makes), and its rectangle in twips within the
// control that holds it.
struct Placement {
    const char* name;
    const char* caption;
    double left;
    double top;
    double width;
    double height;
};

// Lays out the controls of one container from its design table, in the table's order: a row
// with a caption makes a label of that name and text in `container`; any other row places the
// container's direct child of that name. Labels are made after the controls the form made, so
// they never come between those in the order of the focus.
inline void layOut(QWidget& container, std::span<const Placement> design)
{
    for (const Placement& row : design) {
        const QString name = QString::fromLatin1(row.name);
        QWidget* control = nullptr;
        if (row.caption) {
            auto* label = new QLabel(QString::fromLatin1(row.caption), &container);
            label->setObjectName(name);
            control = label;
        } else {
            control = container.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        }
        if (control)
            place(*control, row.left, row.top, row.width, row.height);
    }
}

// The labelled control of a container's design: its direct child of that name.
template <typename T = QWidget>
T* designed(QWidget& container, const char* name)
{
    return container.findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

} // namespace ui
