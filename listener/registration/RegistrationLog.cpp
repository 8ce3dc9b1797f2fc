#include "listener/registration/RegistrationLog.h"

#include "listener/registration/ErrorRoutines.h"
#include "listener/registration/MainWindowServices.h"

#include "platform/vb/Clock.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/StepRunner.h"
#include "platform/vb/Strings.h"
#include "platform/win32/FileDescriptor.h"
#include "platform/win32/LastError.h"
#include "platform/win32/LogFiles.h"
#include "platform/win32/Paths.h"
#include "platform/win32/SystemInfo.h"

#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace listener {

namespace {

bool writeAll(int file, const QByteArray& bytes)
{
    return win32::writeAll(file, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

} // namespace

RegistrationLog::~RegistrationLog()
{
    endSession();
    if (m_watch >= 0)
        ::close(m_watch);
}

void RegistrationLog::endSession()
{
    if (m_file >= 0)
        ::close(m_file);
    m_file = -1;
    m_path.clear();
    m_store.clear();
}

bool RegistrationLog::drained()
{
    bool any = false;
    alignas(inotify_event) char events[4096];
    while (::read(m_watch, events, sizeof events) > 0)
        any = true;
    return any;
}

void RegistrationLog::watch(const std::string& native)
{
    // One watch for the object's life: closing one waits for the kernel to let go of it.
    if (m_watch < 0)
        m_watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_watch < 0)
        return;
    // Nothing happened to the watched file or its folder since: the file just opened under the
    // name is the watched one (anything done to it before the open is an event by now).
    if (!drained() && m_watched && m_watchedPath == native)
        return;
    for (int& kept : m_watches) {
        if (kept >= 0)
            ::inotify_rm_watch(m_watch, kept);
        kept = -1;
    }
    m_watchedPath = native;
    // The file's link count changes (an unlink, or another file renamed over its name: IN_ATTRIB),
    // it is renamed or it goes; its folder is renamed or goes.
    const size_t slash = native.rfind('/');
    const std::string folder = slash == 0 ? std::string("/") : native.substr(0, slash);
    m_watches[0] =
        ::inotify_add_watch(m_watch, native.c_str(), IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF | IN_DONT_FOLLOW);
    m_watches[1] = slash == std::string::npos
        ? -1
        : ::inotify_add_watch(m_watch, folder.c_str(), IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR);
    m_watched = m_watches[0] >= 0 && (slash == std::string::npos || m_watches[1] >= 0);
    // What happened between the open and the watch is looked at with the next line.
    m_look = true;
}

bool RegistrationLog::stillNamed(const std::string& native)
{
    // No event since the last look: nothing was done to the file or its folder.
    if (m_watch >= 0 && m_watched && !drained() && !m_look)
        return true;
    // Something was (or the watch is new, or there is none): the name is looked at; a change of
    // mode alone is no reason to start again.
    m_look = false;
    struct stat open {
    }, named{};
    const bool same = ::fstat(m_file, &open) == 0 && ::lstat(native.c_str(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
    if (!same)
        m_watched = false;
    return same;
}

int RegistrationLog::file(const std::string& native)
{
    // Still the file under that name: not deleted (or moved away) since it was opened.
    if (m_file >= 0 && m_path == native && stillNamed(native))
        return m_file;
    endSession();
    // Opened without following a link, so the log never writes through one into another file.
    QByteArray header;
    int opened = ::open(native.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0 && errno == ENOENT) {
        opened = ::open(native.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        header = QByteArrayLiteral("QUORVANE PORTVIGIL REGISTRATION LOG - Created on ")
            + vb::Format(vb::Today(), QStringLiteral("dd/mm/yyyy")).toUtf8() + QByteArrayLiteral("\r\n\r\n");
    }
    if (opened < 0)
        return -1;
    if (!header.isEmpty() && !writeAll(opened, header)) {
        ::close(opened);
        return -1;
    }
    m_file = opened;
    m_path = native;
    watch(native);
    return m_file;
}

void RegistrationLog::WriteLog(const QString& message)
{
    vb::StepRunner proc(QStringLiteral("frmMain.WriteLog"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    proc.step([&] {
        // The file's name is worked out for the first line of a session, and again when the
        // template store changes or the file under the name is no longer the open one.
        const QString store = m_window.TemplateStore();
        int log = -1;
        if (m_file >= 0 && store == m_store && stillNamed(m_path)) {
            log = m_file;
        } else {
            const QString path = store + QStringLiteral("\\") + QString::fromLatin1(FileName);
            const std::string native = win32::nativePath(path.toStdString());
            if (native.empty())
                throw vb::Error(76, QStringLiteral("Path not found"));
            log = file(native);
        }
        if (log < 0)
            throw vb::Error(75, QStringLiteral("Path/File access error"));
        m_store = store;
        // Written at once, not gathered: the line is the file's before the next step runs.
        utf8Line(message);
        if (!win32::writeAll(log, m_line)) {
            endSession();
            throw vb::Error(57, QStringLiteral("Device I/O error"));
        }
    });
}

void RegistrationLog::utf8Line(const QString& message)
{
    // ASCII, the usual message, is its own UTF-8: each character is its byte.
    const char16_t* const text = reinterpret_cast<const char16_t*>(message.constData());
    const size_t length = static_cast<size_t>(message.size());
    m_line.resize(length + 2);
    char* const out = m_line.data();
    char16_t all = 0;
    for (size_t i = 0; i < length; ++i) {
        all |= text[i];
        out[i] = static_cast<char>(text[i]);
    }
    if (all >= 0x80) {
        const QByteArray encoded = message.toUtf8();
        m_line.assign(encoded.constData(), static_cast<size_t>(encoded.size()));
        m_line.resize(m_line.size() + 2);
    }
    m_line[m_line.size() - 2] = '\r';
    m_line[m_line.size() - 1] = '\n';
}

} // namespace listener

namespace GeneralRoutines {

QString NTDomainUserName()
{
    QString name;
    vb::StepRunner proc(QStringLiteral("GeneralRoutines.NTDomainUserName"),
                        [](const QString& label) { return ErrorHandler(label); });
    proc.step([&] {
        char buffer[255] = {};
        win32::DWORD size = sizeof buffer;
        if (!win32::GetUserNameA(buffer, &size) || size == 0)
            throw vb::Error(5, QStringLiteral("Invalid procedure call or argument"));
        name = vb::Trim(QString::fromLocal8Bit(buffer, static_cast<qsizetype>(size) - 1));
    });
    return name;
}

} // namespace GeneralRoutines
