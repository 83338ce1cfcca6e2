/*
 * Opens a path as a regular file and records why it could not. A stat of the name rejects missing
 * or non-regular entries without opening them, and an fstat of the opened descriptor checks again,
 * because the name may point elsewhere by then. Only the Open state keeps the descriptor and size.
 */
#include "plugins/master/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Pelqa::VRPC {

RegularFile::RegularFile(const std::string& path)
{
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        error_ = errno;
        // ENOTDIR, a path component that is not a folder, counts as missing like ENOENT; any other
        // error is Unreadable.
        state_ = error_ == ENOENT || error_ == ENOTDIR ? State::Missing : State::Unreadable;
        return;
    }
    if (!S_ISREG(named.st_mode)) {
        state_ = State::NotRegular;
        return;
    }
    // Without blocking, in case the name has been given to something else since.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        state_ = error_ == ENOENT ? State::Missing : State::Unreadable;
        return;
    }
    struct stat opened {};
    if (::fstat(fd_, &opened) != 0) {
        error_ = errno;
        state_ = State::Unreadable;
    } else if (!S_ISREG(opened.st_mode)) {
        state_ = State::NotRegular;
    } else {
        size_ = uint64_t(opened.st_size);
        state_ = State::Open;
        return;
    }
    ::close(fd_);
    fd_ = -1;
}

RegularFile::~RegularFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool RegularFile::readAt(uint64_t offset, uint64_t n, void* out) const
{
    auto* to = static_cast<unsigned char*>(out);
    // pread may return fewer bytes than asked, so the loop goes on from there and retries on
    // EINTR. An error, or end of file before n bytes, returns false: for example, 8 bytes at
    // offset size-4.
    while (n > 0) {
        const ssize_t got = ::pread(fd_, to, n, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        to += got;
        offset += uint64_t(got);
        n -= uint64_t(got);
    }
    return true;
}

} // namespace Pelqa::VRPC
