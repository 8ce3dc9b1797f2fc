/*
 * Builds a tool bar whose actions can be reached by position or by key. addButton() makes its
 * checks, creates the action, stores the key on it and files it in both m_buttons and m_keys.
 * Separators are filed too, so they take up an index. The image list has to be set before a button
 * with an image is added.
 */
#include "platform/ui/Toolbar.h"

#include "platform/ui/ErrorRouting.h"
#include "platform/ui/ImageList.h"

#include <QAction>

namespace ui {

Toolbar::Toolbar(const QString& name, QWidget* parent) : QToolBar(parent)
{
    setObjectName(name);
    setMovable(false);
}

QAction* Toolbar::addButton(const QString& key, const QString& caption, int style, const QVariant& image,
                            const QString& toolTip)
{
    if (m_keys.find(key))
        throw vb::Error(errKeyNotUnique);
    QIcon picture;
    // A button without an image needs no image list. Failing here, before the action exists,
    // leaves the bar unchanged.
    if (image.isValid() && !image.isNull()) {
        if (!m_images)
            throw vb::Error(35613, QStringLiteral("ImageList must be initialized before it can be used"));
        picture = m_images->picture(image);
    }
    QAction* action = style == tbrSeparator ? addSeparator() : addAction(picture, caption);
    action->setData(key);
    action->setObjectName(key);
    if (!toolTip.isEmpty())
        action->setToolTip(toolTip);
    if (style != tbrSeparator) {
        // The key is captured by value because the connection outlives this call.
        connect(action, &QAction::triggered, this, [this, key] {
            guarded(objectName() + QStringLiteral("_ButtonClick"), [&] { emit ButtonClick(key); });
        });
    }
    m_keys.insert(key, action);
    m_buttons.append(action);
    return action;
}

QAction* Toolbar::button(int index) const
{
    if (index < 1 || index > buttonCount())
        throw vb::Error(errIndexOutOfBounds);
    return m_buttons.at(index - 1);
}

QAction* Toolbar::button(const QString& key) const
{
    return m_keys.get(key);
}

QString Toolbar::buttonKey(const QAction* button)
{
    return button ? button->data().toString() : QString();
}

} // namespace ui
