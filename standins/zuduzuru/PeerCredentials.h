#pragma once
#include <QString>

#include <sys/types.h>

namespace zuduzuru {

// Whether the process at the other end of the connected Unix socket `fd` runs as `expected`
// (the kernel's account of the peer, SO_PEERCRED). False with the reason otherwise.
bool peerIsUser(int fd, uid_t expected, QString* why = nullptr);

} // namespace zuduzuru
