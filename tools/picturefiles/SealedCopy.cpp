/*
 * Copies a style sheet's checked bytes into an anonymous memory file, seals it against any change,
 * and makes sure /proc/self/fd names that very file before handing it on. A SealedCopy owns its
 * descriptor: a move passes it on and leaves -1 behind, and the destructor or a move-assignment
 * closes what was held, so the name works only while the copy lives.
 */
#include "tools/picturefiles/SealedCopy.h"

#include "tools/picturefiles/Refusal.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace Pelqa::PictureFiles {

namespace {

QByteArray procName(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

[[noreturn]] void refuse(const std::string& path, const QString& name, const std::string& why)
{
    cannotRead(path,
               "its style sheet " + name.toStdString() +
                   " cannot be handed to the SVG reader as checked: " + why);
}

} // namespace

SealedCopy SealedCopy::of(const QByteArray& bytes, const std::string& path, const QString& name)
{
    const int fd = ::memfd_create("pelqa-style-sheet", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        refuse(path, name, systemReason(errno));
    // Owned from here on, so that each refusal below closes the descriptor as the exception
    // leaves.
    SealedCopy copy(fd);
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as ENOSPC, so that the loop cannot spin without progress;
        // an interrupted write is tried again.
        if (n <= 0)
            refuse(path, name, systemReason(n < 0 ? errno : ENOSPC));
        written += n;
    }
    // Shrinking, growing and writing are barred, and F_SEAL_SEAL locks the seal set, so the reader
    // sees exactly the bytes written above.
    if (::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        refuse(path, name, systemReason(errno));
    // The reader finds a sheet by its name: where /proc is not this process's, or not there, the
    // name leads elsewhere or nowhere, and the picture would be drawn without its sheet.
    struct stat mine {
    }, named{};
    if (::fstat(fd, &mine) != 0 || ::stat(procName(fd).constData(), &named) != 0 ||
        mine.st_dev != named.st_dev || mine.st_ino != named.st_ino)
        refuse(path, name, "/proc/self/fd does not name this process's files");
    return copy;
}

SealedCopy::SealedCopy(SealedCopy&& other) noexcept : fd_(std::exchange(other.fd_, -1))
{
}

SealedCopy& SealedCopy::operator=(SealedCopy&& other) noexcept
{
    // A move onto itself keeps the descriptor open.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

SealedCopy::~SealedCopy()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString SealedCopy::name() const
{
    return QString::fromLatin1(procName(fd_));
}

} // namespace Pelqa::PictureFiles
