#include "tools/picturefiles/PictureFiles.h"

#include "tools/picturefiles/DescriptorDevice.h"
#include "tools/picturefiles/IconContents.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace Pelqa::PictureFiles {

namespace {

namespace fs = std::filesystem;

// ".bmp, .jpg or .png"
std::string suffixList(const QList<QByteArray>& formats)
{
    std::string list;
    for (int i = 0; i < formats.size(); ++i)
        list += (i == 0 ? "." : i + 1 == formats.size() ? " or ." : ", .") + formats[i].toStdString();
    return list;
}

[[noreturn]] void refuseLarge(const std::string& path, int64_t width, int64_t height)
{
    throw std::runtime_error("the picture " + path + " (" + std::to_string(width) + "x" +
                             std::to_string(height) +
                             ") is larger than one frame can be for the drawing process");
}

[[noreturn]] void cannotWrite(const std::string& path, const std::string& reason)
{
    throw std::runtime_error("cannot write the picture " + path + ": " + reason);
}

// The format the name's suffix names, when Qt writes it.
QByteArray outputFormat(const std::string& path)
{
    const QByteArray suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower().toLatin1();
    const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    if (suffix.isEmpty())
        cannotWrite(path, "its name has no suffix to say the format; end it with " + suffixList(formats));
    if (!formats.contains(suffix))
        cannotWrite(path,
                    std::string("\"").append(suffix.constData()) +
                        "\" names no format that can be written here; end the name with " +
                        suffixList(formats));
    return suffix;
}

std::string systemReason(int error)
{
    return std::strerror(error);
}

// A target that exists and is no regular file (a pipe, a device) cannot be replaced by a rename:
// it is written directly.
bool writtenDirectly(const std::string& path)
{
    struct stat s {};
    return ::stat(path.c_str(), &s) == 0 && !S_ISREG(s.st_mode) && !S_ISDIR(s.st_mode);
}

// A picture that is there and that the user may not write: a rename in its folder could replace
// it, so it is refused as writing into it would be.
void refuseUnwritable(const std::string& path)
{
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        cannotWrite(path, systemReason(errno));
}

// The file a rename replaces: through symbolic links, so that a link keeps pointing at the
// picture rather than being replaced by it.
std::string renameTarget(const std::string& path)
{
    std::error_code ec;
    const fs::path target = fs::canonical(path, ec);
    return ec ? path : target.string();
}

// A name of this process's own beside the target (several frames may be written at once),
// hidden from a listing of the folder.
std::string temporaryName(const fs::path& target, const std::string& tag)
{
    std::string name = target.filename().string();
    name.insert(0, 1, '.')
        .append(".")
        .append(std::to_string(::getpid()))
        .append("-")
        .append(tag)
        .append(".part");
    return (target.parent_path() / name).string();
}

// The encoded picture into the open file descriptor; the system's reason on failure.
void encodeInto(int fd, const QImage& image, const QByteArray& format, const std::string& path)
{
    DescriptorDevice file(fd);
    QImageWriter writer(&file, format);
    // Qt maps 0..100 onto zlib's levels 0..9 for PNG; 20 is level 1, the fastest that still
    // compresses: the default level costs seconds per 4K frame.
    if (format == "png")
        writer.setCompression(20);
    const bool written = writer.write(image);
    if (const int failure = file.finish())
        cannotWrite(path, systemReason(failure));
    if (!written)
        cannotWrite(path, writer.errorString().toStdString());
}

// The largest picture the icon file at path holds, read from a second look at the file. It is
// opened without waiting, so that a pipe the reader has emptied cannot hold the tool until
// another writer comes; a file that cannot be looked into again (a pipe, a device) holds
// pictures of sizes nobody checked and is refused.
PictureSize largestPictureInIconFile(const std::string& path, const QByteArray& format)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot read the picture " + path + ": " + systemReason(errno));
    struct stat s {};
    QFile file;
    if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw std::runtime_error("cannot read the picture " + path +
                                 ": an icon is read only from a regular file, whose pictures can be "
                                 "measured before they are decoded");
    }
    return largestPictureInIcon(file, format);
}

} // namespace

QImage readPicture(const std::string& path, int64_t maxPixels)
{
    QImageReader reader(QString::fromStdString(path));
    // The format comes from the content, whatever the name says; asked before the size, since
    // the reader no longer tells it once its handler has read the header.
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    if (!size.isValid())
        throw std::runtime_error("cannot read the picture " + path + ": " +
                                 reader.errorString().toStdString());
    if (int64_t(size.width()) * size.height() > maxPixels)
        refuseLarge(path, size.width(), size.height());
    if (isIconFormat(format)) {
        const PictureSize inside = largestPictureInIconFile(path, format);
        if (inside.pixels() > maxPixels)
            refuseLarge(path, inside.width, inside.height);
    }
    QImage picture = reader.read();
    if (picture.isNull())
        throw std::runtime_error("cannot read the picture " + path + ": " +
                                 reader.errorString().toStdString());
    if (int64_t(picture.width()) * picture.height() > maxPixels)
        refuseLarge(path, picture.width(), picture.height());
    return picture;
}

void prepareOutput(const std::string& path)
{
    outputFormat(path);
    std::error_code ec;
    if (fs::is_directory(path, ec))
        cannotWrite(path, "it is a folder");
    refuseUnwritable(path);
    if (writtenDirectly(path))
        return;
    const fs::path target = renameTarget(path);
    const fs::path folder = target.parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec)
            cannotWrite(path, "cannot make the folder " + folder.string() + ": " + ec.message());
    }
    // A file made and removed where the picture's own will be made: whether that works is the
    // one answer to trust (a read-only file system, a folder only root may write, no room for
    // another file).
    const std::string probe = temporaryName(target, "probe");
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        cannotWrite(path,
                    "cannot write into the folder " + (folder.empty() ? std::string(".") : folder.string()) +
                        ": " + systemReason(errno));
    ::close(fd);
    ::unlink(probe.c_str());
}

void writePicture(const QImage& image, const std::string& path)
{
    const QByteArray format = outputFormat(path);
    refuseUnwritable(path);
    if (writtenDirectly(path)) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            cannotWrite(path, systemReason(errno));
        try {
            encodeInto(fd, image, format, path);
        } catch (...) {
            ::close(fd);
            throw;
        }
        if (::close(fd) != 0)
            cannotWrite(path, systemReason(errno));
        return;
    }

    static std::atomic<unsigned> serial{0};
    const fs::path target = renameTarget(path);
    const std::string temporary = temporaryName(target, std::to_string(serial++));
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        cannotWrite(path, systemReason(errno));
    try {
        encodeInto(fd, image, format, path);
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    // A picture that replaces another keeps its permissions.
    struct stat previous {};
    if (::stat(target.c_str(), &previous) == 0)
        ::fchmod(fd, previous.st_mode & 07777);
    // Written through before it replaces the previous picture; a file system that cannot sync
    // says so with EINVAL, which is no failure of the picture.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        cannotWrite(path, systemReason(error));
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        cannotWrite(path, systemReason(error));
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        cannotWrite(path, systemReason(error));
    }
}

std::string formatsHelp()
{
    const auto list = [](const QList<QByteArray>& formats) {
        std::string text;
        for (const QByteArray& f : formats)
            text.append(text.empty() ? "" : " ").append(f.constData());
        return text;
    };
    return "Pictures:\n"
           "  read (told by their content, whatever the name): " +
        list(QImageReader::supportedImageFormats()) +
        "\n"
        "  written in the format the output name's suffix names: " +
        list(QImageWriter::supportedImageFormats()) +
        "\n"
        "  (any other suffix is refused before drawing; PNG keeps 16 bits per channel of a deep frame).\n"
        "  A missing output folder is made. A picture larger than one frame (" +
        std::to_string(kLargestFramePixels) + " pixels) is refused.\n";
}

} // namespace Pelqa::PictureFiles
