/*
 * Places and raises top-level windows of this program. A child control may be passed too, because
 * the functions climb to its window() first, and the handle overload ends in the widget overload.
 */
#include "platform/ui/WindowFunctions.h"

namespace ui {

void centreOn(QWidget& window, const QWidget& owner)
{
    // move() places the outer frame, so the centring works with frame rectangles, title bar
    // included.
    QRect placed = window.window()->frameGeometry();
    placed.moveCenter(owner.window()->frameGeometry().center());
    window.window()->move(placed.topLeft());
}

void setTopmost(QWidget& widget, bool topmost)
{
    QWidget& window = *widget.window();
    const bool isTopmost = window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (isTopmost != topmost) {
        // Changing a window's flags re-creates it hidden: keep where it was and show it again.
        const QRect geometry = window.geometry();
        const bool visible = window.isVisible();
        window.setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
        window.setGeometry(geometry);
        if (visible)
            window.show();
    }
    // A window that was topmost already is still brought to the front.
    if (topmost && window.isVisible())
        window.raise();
}

QWidget* windowFromHandle(WId handle)
{
    QWidget* w = handle ? QWidget::find(handle) : nullptr;
    return w ? w->window() : nullptr;
}

bool setTopmost(WId handle, bool topmost)
{
    QWidget* w = windowFromHandle(handle);
    if (!w)
        return false;
    setTopmost(*w, topmost);
    return true;
}

} // namespace ui
