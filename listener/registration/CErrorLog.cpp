/*
 * Formats a failure as labelled text lines and appends them to a log whose path is worked out anew
 * on every call. Writing and deleting share that path lookup, and both answer false when it finds
 * no folder.
 */
#include "listener/registration/CErrorLog.h"

#include "platform/win32/LogFiles.h"
#include "platform/win32/ModuleFolders.h"

#include <QByteArray>

#include <string_view>
#include <unistd.h>

namespace listener {

// Values go in unchanged, so one that contains a line break adds lines to its record. The doubled
// CR LF at the end makes the blank line that separates records.
QByteArray CErrorLog::record(const QString& date, const QString& time, const QString& value, const QString& description,
                             const QString& procedure)
{
    const QString text = QStringLiteral("Error Date =") + date + QStringLiteral("\r\nError Time =") + time
        + QStringLiteral("\r\nError Value =") + value + QStringLiteral("\r\nError Description =") + description
        + QStringLiteral("\r\nError Procedure =") + procedure + QStringLiteral("\r\n\r\n");
    return text.toUtf8();
}

bool CErrorLog::WriteError(const QString& date, const QString& time, const QString& value, const QString& description,
                           const QString& procedure)
{
    const std::string path = LogFilePath();
    if (path.empty())
        return false;
    const QByteArray bytes = record(date, time, value, description, procedure);
    // The whole record in one write, so records of two processes never interleave.
    return win32::appendToLogFile(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

bool CErrorLog::Delete()
{
    const std::string path = LogFilePath();
    // The path is tested first, so unlink is not called with an empty name.
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

std::string CErrorLog::LogFilePath()
{
    const std::string folder = win32::logFolder(win32::programFolder());
    // An empty folder must stay empty here: joined with the name it would become "/Error.log", a
    // file in the root folder.
    return folder.empty() ? std::string() : folder + "/" + FileName;
}

} // namespace listener
