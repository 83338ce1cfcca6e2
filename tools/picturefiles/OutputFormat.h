#pragma once
// The format a picture is written in, and what that format can hold: both known before anything
// is drawn, so that a drawing is never made only to be refused by the writer.

#include <QByteArray>
#include <QSize>

#include <string>

namespace Pelqa::PictureFiles {

// The format the name's suffix names, when Qt writes it; a name without a suffix that is
// written directly (/dev/null, /dev/stdout, a pipe) gets PNG. Throws std::runtime_error
// "cannot write the picture <path>: <reason>", the reason naming the suffixes that can be written.
QByteArray outputFormat(const std::string& path, bool direct);

// Throws the same when a drawing of size does not fit format: a side longer than its writer
// takes, or, for an icon, more than its 256 x 256 pixels (Qt's writer would scale it down
// without a word).
void checkFitsFormat(const std::string& path, const QByteArray& format, QSize size);

} // namespace Pelqa::PictureFiles
