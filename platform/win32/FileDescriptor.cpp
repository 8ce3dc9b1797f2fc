/*
 * Closing and moving both go through release(), which empties m_fd first, so a descriptor keeps
 * one owner.
 */
#include "platform/win32/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

namespace win32 {

FileDescriptor::~FileDescriptor()
{
    close();
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        // The result of this close is dropped; call close() beforehand where a failure matters.
        close();
        m_fd = other.release();
    }
    return *this;
}

int FileDescriptor::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

bool FileDescriptor::close()
{
    if (m_fd < 0)
        return false;
    // The descriptor is gone after close() whatever it answers, so it is never closed twice.
    return ::close(release()) == 0;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, so one is supplied.
            if (written == 0)
                errno = EIO;
            return false;
        }
        // After 3 of 10 bytes, the next round writes 7.
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace win32
