#pragma once
// The encoding Qt's XML reader reads a document's bytes in, so that a document can be read as
// text, changed and written back in the same encoding, and be read by the reader as before.

#include <QByteArray>
#include <QString>

class QTextCodec;

namespace Pelqa::PictureFiles {

// UTF-8, or what a byte order mark or the zero bytes of the first character tell, or the one the
// XML declaration names (declared, as the reader reports it) when Qt has it.
QTextCodec* xmlReadersCodec(const QByteArray& document, const QString& declared);

} // namespace Pelqa::PictureFiles
