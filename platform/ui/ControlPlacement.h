#pragma once
#include "platform/ui/Twips.h"

#include <QWidget>

namespace ui {

// Puts a control where the form's design put it, in twips.
inline void place(QWidget& control, double left, double top, double width, double height)
{
    control.setGeometry(ui::pixelsFromTwips(left), ui::pixelsFromTwips(top), ui::pixelsFromTwips(width),
                        ui::pixelsFromTwips(height));
}

} // namespace ui
