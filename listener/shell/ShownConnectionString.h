#pragma once
#include <QString>

namespace listener {

// Connection strings hold passwords, so the settings boxes show them masked. What comes back
// from a box is read against the stored string: a masked password left as shown stands for
// the stored one, so neither comparing nor saving ever takes the mask for a new password.

// The text a settings box shows for a stored connection string.
QString shownConnectionString(const QString& stored);

// The connection string that the text in a box stands for: the stored string when the box
// still shows it as it was shown; otherwise the box's text with every password still masked
// replaced by the stored password of the same key.
QString connectionStringFromBox(const QString& boxText, const QString& stored);

} // namespace listener
