#include "tools/picturefiles/PictureFiles.h"

#include "tools/picturefiles/DecoderReport.h"
#include "tools/picturefiles/DescriptorDevice.h"
#include "tools/picturefiles/MadeFolders.h"
#include "tools/picturefiles/OutputFormat.h"
#include "tools/picturefiles/OutputTarget.h"
#include "tools/picturefiles/PartFile.h"
#include "tools/picturefiles/PictureApplication.h"
#include "tools/picturefiles/ReadChecks.h"
#include "tools/picturefiles/Refusal.h"

#include <QImageReader>
#include <QImageWriter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace Pelqa::PictureFiles {

namespace {

namespace fs = std::filesystem;

// A picture that is there and that the user may not write: a rename in its folder could replace
// it, so it is refused as writing into it would be.
void refuseUnwritable(const std::string& file, const std::string& path)
{
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0)
        cannotWrite(path, systemReason(errno));
}

// Where the picture goes and in what format, refused as it would be when written.
struct Output {
    OutputTarget target;
    QByteArray format;
};

Output checkedOutput(const std::string& path, QSize drawing)
{
    Output output{outputTarget(path), {}};
    output.format = outputFormat(path, output.target.direct);
    checkFitsFormat(path, output.format, drawing);
    struct stat s {};
    if (::stat(output.target.file.c_str(), &s) == 0 && S_ISDIR(s.st_mode))
        cannotWrite(path, "it is a folder");
    refuseUnwritable(output.target.file, path);
    return output;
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

// The checks, and for an SVG document the tool's fonts, which its text is drawn with: a tool that
// checks every input first starts them there, on its main thread, before its workers read.
CheckedPicture checkedWithFonts(PictureSource& source, const std::string& path, int64_t maxPixels)
{
    CheckedPicture checked = checkPicture(source, path, maxPixels);
    if (checked.format == "svg")
        needFonts(path);
    return checked;
}

} // namespace

QImage readPicture(const std::string& path, int64_t maxPixels)
{
    // Listening from the start: the pictures an SVG document holds are decoded while its size is
    // read.
    DecoderReport report;
    try {
        PictureSource source = PictureSource::open(path);
        CheckedPicture checked = checkedWithFonts(source, path, maxPixels);
        const QImage picture = checked.reader->read();
        if (!report.endedEarly().empty())
            cannotRead(path, "it ends before the picture does (\"" + report.endedEarly() + "\")");
        if (picture.isNull())
            cannotRead(path, checked.reader->errorString().toStdString());
        if (int64_t(picture.width()) * picture.height() > maxPixels)
            refuseLarge(path, picture.width(), picture.height());
        return picture;
    } catch (const std::bad_alloc&) {
        cannotRead(path, "there is not enough memory to decode it");
    }
}

QSize checkPicture(const std::string& path, int64_t maxPixels)
{
    PictureSource source = PictureSource::open(path);
    return checkedWithFonts(source, path, maxPixels).size;
}

void prepareOutput(const std::string& path, QSize drawing)
{
    const Output output = checkedOutput(path, drawing);
    if (output.target.direct)
        return;
    const fs::path target = output.target.file;
    const fs::path folder = target.parent_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        if (const int error = makeFolders(folder.string()))
            cannotWrite(path, "cannot make the folder " + folder.string() + ": " + systemReason(error));
    }
    // A file made and removed where the picture's own will be made: whether that works is the
    // one answer to trust (a read-only file system, a folder only root may write, no room for
    // another file).
    PartFile probe;
    if (const int error = probe.make(folder.string(), 0600))
        cannotWrite(path, "cannot write into the folder " + folder.string() + ": " + systemReason(error));
}

void writePicture(const QImage& image, const std::string& path)
{
    const Output output = checkedOutput(path, image.size());
    if (output.target.direct) {
        // A target resolved to no link is opened as no link, so that one put there since is not
        // followed; a name the kernel alone can follow (/dev/stdout) is opened as it is.
        const int fd = ::open(output.target.file.c_str(),
                              O_WRONLY | O_CLOEXEC | (output.target.throughLink ? 0 : O_NOFOLLOW));
        if (fd < 0)
            cannotWrite(path, systemReason(errno));
        // A file reached through /proc is written over, as a shell's > would.
        struct stat s {};
        if (::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && ::ftruncate(fd, 0) != 0) {
            const int error = errno;
            ::close(fd);
            cannotWrite(path, systemReason(error));
        }
        try {
            encodeInto(fd, image, output.format, path);
        } catch (...) {
            ::close(fd);
            throw;
        }
        if (::close(fd) != 0)
            cannotWrite(path, systemReason(errno));
        return;
    }

    const fs::path target = output.target.file;
    // A picture that replaces another keeps its permissions, from its first byte on: one that
    // replaces a private picture is never open to others while it is written.
    struct stat previous {};
    const bool replaces = ::stat(target.c_str(), &previous) == 0;
    PartFile part;
    if (const int error = part.make(target.parent_path().string(), replaces ? previous.st_mode & 0777 : 0666))
        cannotWrite(path, systemReason(error));
    encodeInto(part.descriptor(), image, output.format, path);
    // What the umask took from them when the file was made.
    if (replaces)
        ::fchmod(part.descriptor(), previous.st_mode & 07777);
    // Written through before it replaces the previous picture; a file system that cannot sync
    // says so with EINVAL, which is no failure of the picture.
    if (::fsync(part.descriptor()) != 0 && errno != EINVAL)
        cannotWrite(path, systemReason(errno));
    if (const int error = part.replace(target.filename().string()))
        cannotWrite(path, systemReason(error));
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
        "  (any other suffix is refused before drawing, and so is a drawing larger than the format holds;\n"
        "  PNG keeps 16 bits per channel of a deep frame; a pipe or a device without a suffix gets PNG).\n"
        "  A missing output folder is made, and removed again if the tool ends without writing into it.\n"
        "  A picture larger than one frame (" +
        std::to_string(kLargestFramePixels) + " pixels; " + std::to_string(kLargestDeepFramePixels) +
        " for child-render --deep) is refused.\n";
}

} // namespace Pelqa::PictureFiles
