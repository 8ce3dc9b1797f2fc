/*
 * Supplies the title, version text and icon that identify the program.
 */
#include "listener/shell/ProgramInfo.h"

#ifndef PORTVIGIL_TITLE
// Used only when the build defines no title of its own.
#define PORTVIGIL_TITLE "Portvigil"
#endif
#ifndef PORTVIGIL_VERSION_TEXT
#define PORTVIGIL_VERSION_TEXT "1.1.7"
#endif

namespace listener {

QString programTitle()
{
    return QStringLiteral(PORTVIGIL_TITLE);
}

QString programVersionText()
{
    return QStringLiteral(PORTVIGIL_VERSION_TEXT);
}

QIcon programIcon()
{
    return QIcon(QStringLiteral(":/listener/quorvane-portvigil.png"));
}

} // namespace listener
