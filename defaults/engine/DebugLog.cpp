#include "defaults/engine/DebugLog.h"

#include "platform/win32/LogFiles.h"
#include "platform/win32/ModuleFolders.h"

#include <QByteArray>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace defaults {

namespace {

std::mutex& fileLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

std::string DebugLog::folder()
{
    // Where the component was loaded from does not change while it is loaded; which folder
    // the logs go to may (the setting, the folder's permissions), and is asked each time.
    static const std::string component = win32::componentFolder(&DebugLog::folder);
    return win32::logFolder(component);
}

std::string DebugLog::path()
{
    return folder() + "/" + FileName;
}

void DebugLog::remove()
{
    remove(path());
}

void DebugLog::remove(const std::string& file)
{
    std::lock_guard guard(fileLock());
    ::unlink(file.c_str());
}

void DebugLog::rotate(const std::string& file)
{
    const std::string stem = file.size() > 4 && file.ends_with(".txt") ? file.substr(0, file.size() - 4) : file;
    auto kept = [&stem](int n) { return stem + "." + std::to_string(n) + ".txt"; };
    std::lock_guard guard(fileLock());
    // A creation that left no trace (DebugMode off) gives nothing to keep: the kept traces stay
    // under their names, and the eleven renames are saved.
    struct stat status { };
    if (::lstat(file.c_str(), &status) != 0 && errno == ENOENT)
        return;
    ::unlink(kept(KeptFiles).c_str());
    for (int n = KeptFiles - 1; n >= 1; --n)
        ::rename(kept(n).c_str(), kept(n + 1).c_str());
    ::rename(file.c_str(), kept(1).c_str());
}

bool DebugLog::append(const QString& message)
{
    return append(path(), message);
}

bool DebugLog::append(const std::string& file, const QString& message)
{
    return appendRecords(file, record(message));
}

QByteArray DebugLog::record(const QString& message)
{
    QByteArray record;
    appendRecord(record, message);
    return record;
}

void DebugLog::appendRecord(QByteArray& records, const QString& message)
{
    // Most messages are plain ASCII, whose UTF-8 bytes are their UTF-16 units: those are copied
    // straight in, without the array of their own that the encoder makes. Any other goes
    // through the encoder, byte for byte as before.
    const qsizetype length = message.size();
    const QChar* units = message.constData();
    qsizetype plain = 0;
    while (plain < length && units[plain].unicode() < 0x80)
        ++plain;
    if (plain < length) {
        records.append('"').append(message.toUtf8()).append('"').append("\r\n");
        return;
    }
    const qsizetype start = records.size();
    records.resize(start + length + 4);
    char* out = records.data() + start;
    *out++ = '"';
    for (qsizetype i = 0; i < length; ++i)
        *out++ = static_cast<char>(units[i].unicode());
    *out++ = '"';
    *out++ = '\r';
    *out = '\n';
}

bool DebugLog::appendRecords(const std::string& file, const QByteArray& records)
{
    if (records.isEmpty())
        return true;
    std::lock_guard guard(fileLock());
    return win32::appendToLogFile(file, std::string_view(records.constData(), static_cast<size_t>(records.size())));
}

} // namespace defaults
