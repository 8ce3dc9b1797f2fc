/*
 * Sorts database failures into temporary and lasting by looking for known phrases in the error's
 * description; the error number plays no part.
 */
#include "listener/registration/TemporaryFailure.h"

#include <QString>

namespace listener {

bool isTemporaryFailure(const vb::Error& failure)
{
    // SQLite's words, then SQL Server's and its drivers'.
    static const char* const temporary[] = {
        "database is locked",
        "database table is locked",
        "database is busy",
        "holds the write lock",
        "readonly database",
        "read-only",
        "unable to open database",
        "disk I/O error",
        "database or disk is full",
        "No space left",
        "was deadlocked",
        "deadlock victim",
        "Lock request time out",
        "Timeout expired",
        "Cannot open database",
        "Login failed",
        "Communication link failure",
        "server was not found or was not accessible",
        "could not be opened for the record's transaction",
        "Data source name not found",
    };
    const QString text = failure.description();
    // A phrase may stand anywhere and in any case: "Transaction was DEADLOCKED on lock" matches
    // "was deadlocked". The first match decides.
    for (const char* words : temporary)
        if (text.contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    // An empty description or unlisted wording, such as a translated message, counts as lasting.
    return false;
}

} // namespace listener
