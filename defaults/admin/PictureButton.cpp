/*
 * Makes the small icon buttons and paints the editing icons in code. The buttons take their
 * pictures from the widget style, while the editing icons are drawn on a 16 by 16 pixmap chosen by
 * key, so they do not depend on the style.
 */
#include "defaults/admin/PictureButton.h"

#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace defaults {

// The parent must not be null: its style supplies the icon, and it owns the returned button.
QPushButton* pictureButton(const QString& name, const QString& toolTip, QStyle::StandardPixmap picture, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setIcon(parent->style()->standardIcon(picture));
    // Inside a dialog a push button is auto-default unless told otherwise, and Enter could then
    // press it.
    button->setAutoDefault(false);
    return button;
}

QIcon editingIcon(const QString& key)
{
    QPixmap picture(16, 16);
    // A new pixmap has undefined content, so it is cleared before anything is drawn.
    picture.fill(Qt::transparent);
    QPainter paint(&picture);
    paint.setRenderHint(QPainter::Antialiasing);
    const QPen ink(QColor(0x30, 0x30, 0x30), 1.2);
    paint.setPen(ink);
    if (key == QLatin1String("Cut")) {
        // Two blades crossing over two rings.
        paint.drawLine(QPointF(4, 1), QPointF(11, 10));
        paint.drawLine(QPointF(12, 1), QPointF(5, 10));
        paint.drawEllipse(QRectF(1.5, 10, 4.5, 4.5));
        paint.drawEllipse(QRectF(10, 10, 4.5, 4.5));
    } else if (key == QLatin1String("Copy")) {
        paint.setBrush(Qt::white);
        paint.drawRect(QRectF(1.5, 1.5, 8, 10));
        // The front sheet is drawn second, and its white fill hides the corner of the one behind.
        paint.drawRect(QRectF(6.5, 4.5, 8, 10));
    } else if (key == QLatin1String("Paste")) {
        // A board with its clip and a sheet on it.
        paint.setBrush(QColor(0xb0, 0x80, 0x40));
        paint.drawRect(QRectF(2.5, 2.5, 10, 12));
        paint.setBrush(QColor(0x90, 0x90, 0x90));
        paint.drawRect(QRectF(5.5, 1, 4, 3));
        paint.setBrush(Qt::white);
        paint.drawRect(QRectF(6.5, 6.5, 8, 8));
    } else if (key == QLatin1String("Delete")) {
        paint.setPen(QPen(QColor(0xc0, 0x10, 0x10), 2.5, Qt::SolidLine, Qt::RoundCap));
        paint.drawLine(QPointF(3, 3), QPointF(13, 13));
        paint.drawLine(QPointF(13, 3), QPointF(3, 13));
    } else {
        // Leaving early is fine for the painter: it was declared after the pixmap and is destroyed
        // before it.
        return {};
    }
    // Painting must be finished before the pixmap is copied into the icon.
    paint.end();
    return QIcon(picture);
}

} // namespace defaults
