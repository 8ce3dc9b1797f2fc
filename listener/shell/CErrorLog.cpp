/*
 * Appends error records to a text file in the log folder and deletes that file on request.
 * WriteError and Delete each work out the path afresh, and WriteError opens and closes the file
 * itself, so no handle or other state outlives a call. A missing folder and a failed open, write,
 * close or unlink are all answered with false.
 */
#include "listener/shell/CErrorLog.h"

#include "listener/shell/LogFolder.h"

#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace listener {

QByteArray CErrorLog::record(const QString& date, const QString& time, const QString& value,
                             const QString& description, const QString& procedure)
{
    // The empty line after the last field is what separates one record from the next.
    const QString text = QStringLiteral("Error Date =") + date + QStringLiteral("\r\nError Time =") + time
                         + QStringLiteral("\r\nError Value =") + value + QStringLiteral("\r\nError Description =")
                         + description + QStringLiteral("\r\nError Procedure =") + procedure
                         + QStringLiteral("\r\n\r\n");
    return text.toUtf8();
}

bool CErrorLog::WriteError(const QString& date, const QString& time, const QString& value,
                           const QString& description, const QString& procedure)
{
    const std::string path = LogFilePath();
    if (path.empty())
        return false;
    const QByteArray bytes = record(date, time, value, description, procedure);
    // O_NOFOLLOW: a link planted under the log's name must not redirect the record.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // One write per record, so records of two processes never interleave.
    ssize_t written;
    // An interrupted call that returns -1 has written nothing, so repeating it cannot double the
    // record.
    do {
        written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    } while (written < 0 && errno == EINTR);
    const bool complete = written == bytes.size();
    // close stands first so that the descriptor is released even after a short write.
    return ::close(fd) == 0 && complete;
}

bool CErrorLog::Delete()
{
    const std::string path = LogFilePath();
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

std::string CErrorLog::LogFilePath()
{
    const std::string folder = logFolder();
    return folder.empty() ? std::string() : folder + "/" + FileName;
}

} // namespace listener
