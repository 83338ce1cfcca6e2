#pragma once
// The document Qt's SVG reader is handed in place of one that names files. The reader opens a
// file an image element names when it draws, by its name, after the file was checked: a link
// in that folder pointed elsewhere in between brings in what the check refused (the document
// itself, read inside itself until the stack runs out; a pipe that holds the read for ever).
// Each name is replaced by the bytes that were checked, as data the reader decodes as it decodes
// an embedded picture: what is drawn is what was checked, and the reader opens no file.

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace Pelqa::PictureFiles {

// The data that stands for a file's bytes, and for a file that is not there (which the reader
// draws nothing of, as it draws nothing of a name it cannot open).
QByteArray pictureData(const QByteArray& bytes);
QByteArray missingPictureData(const QString& name);

// The document with the href value of each image element that names a file or embeds a
// document (as svgContents lists it: trimmed, as the reader takes it) that data holds replaced
// by data[value], and each xml-stylesheet
// instruction for a CSS sheet (svgContents' styleSheets, in their order) written anew to name
// sheets[i], or none where sheets[i] is empty (no sheet was there to read), written back in
// the encoding the reader reads it in. Nothing for a document whose names cannot all be replaced
// where they are written (names, how many href values the caller found): text that is not what its
// encoding says, which the reader refuses where it meets it, having opened the files named
// before. (An entity cannot bring in an element: the reader refuses markup in an entity's value.)
std::optional<QByteArray> withNamesReplaced(const QByteArray& document,
                                            const std::map<QString, QByteArray>& data, size_t names,
                                            const std::vector<QString>& sheets);

} // namespace Pelqa::PictureFiles
