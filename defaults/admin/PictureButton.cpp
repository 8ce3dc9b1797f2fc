#include "defaults/admin/PictureButton.h"

#include <QPushButton>

namespace defaults {

QPushButton* pictureButton(const QString& name, const QString& toolTip, QStyle::StandardPixmap picture,
                           QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setAutoDefault(false);
    return button;
}

} // namespace defaults
