#pragma once
// A bundle's file opened for reading only when it is a regular file (links followed, as the loader
// follows them). A FIFO or a device planted in a file's place is never opened: opening a FIFO
// waits for a writer, and opening a device may do something.

#include <cstdint>
#include <string>

namespace Pelqa::VRPC {

class RegularFile {
public:
    enum class State {
        Open,
        // No file of that name (or a folder on its path that is not one).
        Missing,
        // A folder, FIFO, device or socket.
        NotRegular,
        // It exists but cannot be opened (permissions, a loop of links, ...): error() says why.
        Unreadable,
    };

    explicit RegularFile(const std::string& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    State state() const { return state_; }
    // errno when Unreadable or Missing.
    int error() const { return error_; }
    int fd() const { return fd_; }
    uint64_t size() const { return size_; }

    // Reads n bytes at offset, all of them or fails.
    bool readAt(uint64_t offset, uint64_t n, void* out) const;

private:
    State state_ = State::Unreadable;
    int error_ = 0;
    int fd_ = -1;
    uint64_t size_ = 0;
};

} // namespace Pelqa::VRPC
