/*
 * Asks the kernel which user is at the other end of a Unix socket and compares it with the
 * expected one. A peer whose user cannot be told is refused like a wrong one, so true means the
 * user was read and matched.
 */
#include "standins/zuduzuru/PeerCredentials.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace zuduzuru {

bool peerIsUser(int fd, uid_t expected, QString* why)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials) {
        if (why)
            *why =
                QStringLiteral("the peer's user cannot be told: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (credentials.uid != expected) {
        if (why)
            *why = QStringLiteral("the peer (process %1) runs as user %2, not as user %3")
                       .arg(credentials.pid)
                       .arg(credentials.uid)
                       .arg(expected);
        return false;
    }
    return true;
}

} // namespace zuduzuru
