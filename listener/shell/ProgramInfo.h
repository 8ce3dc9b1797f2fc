#pragma once
#include <QString>

namespace listener {

// The program's title ("Portvigil") and its version as "major.minor.revision", from the
// program's version information.
QString programTitle();
QString programVersionText();

} // namespace listener
