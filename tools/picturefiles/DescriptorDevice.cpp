#include "tools/picturefiles/DescriptorDevice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Pelqa::PictureFiles {

namespace {

// Enough that a frame takes a few hundred system calls, not one per encoder chunk.
constexpr size_t kBufferBytes = 1 << 18;

} // namespace

DescriptorDevice::DescriptorDevice(int fd) : fd_(fd), sequential_(::lseek(fd, 0, SEEK_CUR) < 0)
{
    buffer_.reserve(kBufferBytes);
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

DescriptorDevice::~DescriptorDevice()
{
    writeBuffered();
}

void DescriptorDevice::writeBuffered()
{
    size_t done = 0;
    while (failure_ == 0 && done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n >= 0)
            done += size_t(n);
        else if (errno != EINTR)
            failure_ = errno;
    }
    buffer_.clear();
}

qint64 DescriptorDevice::writeData(const char* data, qint64 size)
{
    if (failure_ != 0)
        return size;
    if (buffer_.size() + size_t(size) > kBufferBytes)
        writeBuffered();
    buffer_.insert(buffer_.end(), data, data + size);
    if (buffer_.size() >= kBufferBytes)
        writeBuffered();
    return size;
}

qint64 DescriptorDevice::readData(char* data, qint64 maxSize)
{
    writeBuffered();
    for (;;) {
        const ssize_t n = ::read(fd_, data, size_t(maxSize));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool DescriptorDevice::seek(qint64 pos)
{
    writeBuffered();
    return !sequential_ && ::lseek(fd_, off_t(pos), SEEK_SET) == off_t(pos) && QIODevice::seek(pos);
}

qint64 DescriptorDevice::size() const
{
    struct stat s {};
    return ::fstat(fd_, &s) == 0 ? qint64(s.st_size) + qint64(buffer_.size()) : 0;
}

int DescriptorDevice::finish()
{
    writeBuffered();
    return failure_;
}

} // namespace Pelqa::PictureFiles
