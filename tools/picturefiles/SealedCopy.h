#pragma once
// A style sheet's bytes, as checked, where Qt's SVG reader can read them. The reader reads a sheet
// an xml-stylesheet instruction names only by a file name, and has no form for data: in the file
// it opens, after the check, a sheet swapped for /dev/zero is read until memory runs out, and one
// swapped for a pipe holds the read for ever. The checked bytes are kept in an anonymous file
// sealed against any change, and the instruction names it through /proc/self/fd, which each
// thread of the process reads alike; the descriptor stays open until the picture is read.

#include <QByteArray>
#include <QString>

#include <string>

namespace Pelqa::PictureFiles {

class SealedCopy {
public:
    // Throws std::runtime_error "cannot read the picture <path>: <reason>" naming the sheet
    // (name) when the copy cannot be made, or cannot be named through /proc/self/fd.
    static SealedCopy of(const QByteArray& bytes, const std::string& path, const QString& name);

    SealedCopy(SealedCopy&& other) noexcept;
    SealedCopy& operator=(SealedCopy&& other) noexcept;
    SealedCopy(const SealedCopy&) = delete;
    SealedCopy& operator=(const SealedCopy&) = delete;
    ~SealedCopy();

    // The name the reader opens it by: /proc/self/fd/<descriptor>.
    QString name() const;

private:
    explicit SealedCopy(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace Pelqa::PictureFiles
