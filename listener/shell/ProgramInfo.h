#pragma once
#include <QIcon>
#include <QString>

namespace listener {

// The program's title ("Portvigil") and its version as "major.minor.revision", from the
// program's version information.
QString programTitle();
QString programVersionText();

// The name of the program's desktop entry (quorvane-portvigil.desktop) and of its icon.
inline const QString DesktopEntry = QStringLiteral("quorvane-portvigil");

// The program's icon, the one its desktop entry shows: the tray icon and the windows' icon.
QIcon programIcon();

} // namespace listener
