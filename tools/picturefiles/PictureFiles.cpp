#include "tools/picturefiles/PictureFiles.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <stdexcept>

namespace Pelqa::PictureFiles {

QImage readPicture(const std::string& path, int64_t maxPixels)
{
    QImageReader reader(QString::fromStdString(path));
    const QSize size = reader.size();
    if (size.isValid() && int64_t(size.width()) * size.height() > maxPixels)
        throw std::runtime_error("the picture " + path + " (" + std::to_string(size.width()) + "x" +
                                 std::to_string(size.height()) +
                                 ") is larger than one frame can be for the drawing process");
    QImage picture = reader.read();
    if (picture.isNull())
        throw std::runtime_error("cannot read the picture " + path + ": " + reader.errorString().toStdString());
    // A format whose header gives no size is checked once decoded.
    if (int64_t(picture.width()) * picture.height() > maxPixels)
        throw std::runtime_error("the picture " + path + " (" + std::to_string(picture.width()) + "x" +
                                 std::to_string(picture.height()) +
                                 ") is larger than one frame can be for the drawing process");
    return picture;
}

void writePicture(const QImage& image, const std::string& path)
{
    const QString name = QString::fromStdString(path);
    QByteArray format = QFileInfo(name).suffix().toLower().toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format))
        format = "png";
    const auto fail = [&](const QString& reason) {
        throw std::runtime_error("cannot write the picture " + path + ": " + reason.toStdString());
    };
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    QImageWriter writer(&file, format);
    // Qt maps 0..100 onto zlib's levels 0..9 for PNG; 20 is level 1, the fastest that still
    // compresses: the default level costs seconds per 4K frame.
    if (format == "png")
        writer.setCompression(20);
    if (!writer.write(image)) {
        // The file's own error names the cause (a full disk); the writer's is often "Unknown error".
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
        file.cancelWriting();
        fail(reason);
    }
    if (!file.commit())
        fail(file.errorString());
}

} // namespace Pelqa::PictureFiles
