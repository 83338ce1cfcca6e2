/*
 * Chooses the codec that Qt's XML reader would read the bytes in. A declared name that Qt knows
 * wins. Otherwise the first four bytes are matched, with the UTF-32 patterns tried before the
 * UTF-16 ones, and UTF-8 is used when nothing matches.
 */
#include "tools/picturefiles/XmlEncoding.h"

#include <QTextCodec>

#include <cstdint>

namespace Pelqa::PictureFiles {

QTextCodec* xmlReadersCodec(const QByteArray& document, const QString& declared)
{
    // A declared name with no Qt codec falls through to the byte checks rather than returning
    // null.
    if (!declared.isEmpty())
        if (QTextCodec* named = QTextCodec::codecForName(declared.toLatin1()))
            return named;
    int mib = 106; // UTF-8
    // UTF-32 comes first because ff fe 00 00 also begins with the UTF-16LE mark. A document under
    // four bytes stays UTF-8.
    if (document.size() >= 4) {
        const auto b = [&](int i) { return uint8_t(document[i]); };
        if ((b(0) == 0 && b(1) == 0 && b(2) == 0xfe && b(3) == 0xff) ||
            (b(0) == 0xff && b(1) == 0xfe && b(2) == 0 && b(3) == 0))
            mib = 1017; // UTF-32 with a byte order mark
        else if (b(0) == 0x3c && b(1) == 0 && b(2) == 0 && b(3) == 0)
            mib = 1019; // UTF-32LE
        else if (b(0) == 0 && b(1) == 0 && b(2) == 0 && b(3) == 0x3c)
            mib = 1018; // UTF-32BE
        else if ((b(0) == 0xfe && b(1) == 0xff) || (b(0) == 0xff && b(1) == 0xfe))
            mib = 1015; // UTF-16 with a byte order mark
        else if (b(0) == 0x3c && b(1) == 0)
            mib = 1014; // UTF-16LE
        else if (b(0) == 0 && b(1) == 0x3c)
            mib = 1013; // UTF-16BE
    }
    return QTextCodec::codecForMib(mib);
}

} // namespace Pelqa::PictureFiles
