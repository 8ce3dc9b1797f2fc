/*
 * Helpers shared by the main window's tabs: one throws the VB error for a bad control-array index,
 * the others make named child widgets that their Qt parent owns and deletes.
 */
#include "listener/shell/WindowControls.h"

#include "platform/vb/Error.h"

#include <QToolButton>
#include <QWidget>

namespace listener {

void noSuchElement(const char* array, int index)
{
    // Throws instead of returning, so element() never reads outside its array.
    throw vb::Error(340, QStringLiteral("Control array element '%1' doesn't exist").arg(index),
                    QString::fromUtf8(array));
}

QWidget* borderlessFrame(const QString& name, QWidget& parent)
{
    auto* made = new QWidget(&parent);
    made->setObjectName(name);
    return made;
}

QToolButton* pictureButton(const QString& name, const QString& toolTip, QStyle::StandardPixmap picture, QWidget& parent)
{
    auto* button = new QToolButton(&parent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setIcon(parent.style()->standardIcon(picture));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace listener
