// The small picture buttons of the administration's windows: a standard icon with a tool tip,
// never the dialog's default button.
#pragma once

#include <QString>
#include <QStyle>

class QPushButton;
class QWidget;

namespace defaults {

QPushButton* pictureButton(const QString& name, const QString& toolTip, QStyle::StandardPixmap picture,
                           QWidget* parent);

} // namespace defaults
