#pragma once
// Controls the main window's tabs make alike, and their option arrays.
#include <QString>
#include <QStyle>

#include <array>

class QToolButton;
class QWidget;

namespace listener {

// VB's "Control array element doesn't exist" (340) for an array of controls and an index.
[[noreturn]] void noSuchElement(const char* array, int index);

// The element of an option array indexed from 1, as the window numbers it.
template <typename Control, size_t N>
Control* element(const std::array<Control*, N>& controls, const char* array, int index)
{
    if (index < 1 || index > static_cast<int>(N))
        noSuchElement(array, index);
    return controls[static_cast<size_t>(index - 1)];
}

// A frame without a border, one per tab; the three lie on top of each other.
QWidget* borderlessFrame(const QString& name, QWidget& parent);

// An image that acts as a button: it never takes the focus, so clicking it leaves the box it
// fills without a LostFocus.
QToolButton* pictureButton(const QString& name, const QString& toolTip, QStyle::StandardPixmap picture,
                           QWidget& parent);

} // namespace listener
