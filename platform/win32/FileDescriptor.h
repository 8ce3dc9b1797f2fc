#pragma once
// One owner of a POSIX file descriptor, and the one loop that writes a whole buffer to it.
#include <string_view>

namespace win32 {

// Owns an open descriptor and closes it once: at the end of its life or at close(). Moves
// hand the descriptor on; a negative descriptor owns nothing.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) { }
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.release()) { }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Gives the descriptor up without closing it.
    int release();
    // Closes the descriptor now; false when the close reports a failure (a write that the
    // system could not complete shows here) or there was nothing to close.
    bool close();

private:
    int m_fd = -1;
};

// Writes all of `bytes`, again after an interruption; false (errno set) when a write fails
// or writes nothing.
bool writeAll(int fd, std::string_view bytes);

} // namespace win32
