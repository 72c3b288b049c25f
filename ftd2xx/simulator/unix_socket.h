// A connected Unix-domain stream socket and the waits on it.
#pragma once

#include <chrono>
#include <string>

namespace ftd2xx {

// Owns one file descriptor; move-only.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_{fd} {}
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    bool valid() const { return fd_ >= 0; }
    int get() const { return fd_; }
    void reset();

private:
    int fd_{-1};
};

// Connects to the stream socket listening at path, waiting at most timeout
// while its backlog is full. The socket is non-blocking: every later wait is
// a poll with its own deadline. An invalid descriptor when nothing accepts,
// or when the listener runs as another user than this one and root (said
// as a ZYN_DEBUG diagnostic).
FileDescriptor connectUnixSocket(const std::string& path, std::chrono::milliseconds timeout);

// Waits until fd is ready for events or the time runs out; false on timeout.
// Errors and hang-ups count as ready, so the following call reports them.
bool waitFor(int fd, short events, std::chrono::milliseconds timeout);

}  // namespace ftd2xx
