/*
 * Works out the paths the server and its listeners share and makes the folders behind them.
 * socketPath builds on socketFolder, which hands back a path only after privateFolder has made or
 * checked the folder. The spool paths are plain string building until make is called, so a caller
 * must call it before using them.
 */
#include "standins/zuduzuru/Folders.h"

#include "platform/win32/Paths.h"
#include "platform/win32/TempFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zuduzuru {

namespace {

// A folder of this user's own, checked through a descriptor so what is checked is what is used.
bool privateFolder(const QString& path, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("folder %1: %2").arg(path, why);
        return false;
    };
    const QByteArray native = path.toLocal8Bit();
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // An existing folder passes mkdir as EEXIST, so the checks from here on decide. O_NOFOLLOW
    // turns away a link as the last part of the path and O_DIRECTORY anything that is not a
    // folder.
    const int fd = open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fail(errno == ELOOP || errno == ENOTDIR ? QStringLiteral("is not a folder of its own")
                                                       : QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info { };
    QString why;
    // The owner is checked before the rights, and fchmod acts on the open folder: one found as
    // 0755 is set to 0700 and accepted.
    if (fstat(fd, &info) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    else if (info.st_uid != getuid())
        why = QStringLiteral("belongs to another user");
    else if ((info.st_mode & 0777) != 0700 && fchmod(fd, 0700) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    close(fd);
    return why.isEmpty() || fail(why);
}

} // namespace

QString socketFolder(QString* error)
{
    std::string why;
    const std::string temp = win32::tempFolder(&why);
    if (temp.empty()) {
        if (error)
            *error = QString::fromStdString(why);
        return {};
    }
    const QString folder = QString::fromStdString(temp) + QStringLiteral("/zuduzuru");
    return privateFolder(folder, error) ? folder : QString();
}

QString socketPath(QString* error)
{
    const QString folder = socketFolder(error);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/listener.sock");
}

// The values are matched to the fields by position, so their order must stay that of the struct's
// declaration.
SpoolFolders SpoolFolders::of(const QString& root)
{
    return SpoolFolders{root,
                        root + QStringLiteral("/inbox"),
                        root + QStringLiteral("/done"),
                        root + QStringLiteral("/failed"),
                        root + QStringLiteral("/held"),
                        root + QStringLiteral("/results.jsonl"),
                        root + QStringLiteral("/results.checked")};
}

SpoolFolders SpoolFolders::forUser()
{
    return of(QString::fromStdString(win32::userDataFolder()) + QStringLiteral("/zuduzuru"));
}

bool SpoolFolders::make(QString* error) const
{
    // Stops at the first folder that cannot be made; those made before it stay.
    for (const QString* folder : {&inbox, &done, &failed, &held}) {
        std::string why;
        if (!win32::makePrivateFolders(folder->toStdString(), &why)) {
            if (error)
                *error = QString::fromStdString(why);
            return false;
        }
    }
    return true;
}

} // namespace zuduzuru
