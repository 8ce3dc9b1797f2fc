// The small picture buttons of the administration's windows: a standard icon with a tool tip,
// never the dialog's default button.
#pragma once

#include <QIcon>
#include <QString>
#include <QStyle>

class QPushButton;
class QWidget;

namespace defaults {

QPushButton* pictureButton(const QString& name, const QString& toolTip, QStyle::StandardPixmap picture,
                           QWidget* parent);

// The pictures of the editing commands, drawn here so that each looks like its command and no
// two look alike whatever the desktop's style offers: "Cut" (scissors), "Copy" (two sheets),
// "Paste" (a clipboard) and "Delete" (a red cross). Any other key gives an empty icon.
QIcon editingIcon(const QString& key);

} // namespace defaults
