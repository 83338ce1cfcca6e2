#include "tools/picturefiles/NamedPictures.h"

#include "tools/picturefiles/SvgContents.h"
#include "tools/picturefiles/XmlEncoding.h"

#include <QTextCodec>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>
#include <vector>

namespace Pelqa::PictureFiles {

namespace {

// A span of the text and what goes in its place.
struct Replacement {
    int from;
    int to;
    QByteArray data;
};

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// The replacements in the start tag text[from, to) as written, for each href attribute the
// reader found with the value of a name in data; false when the tag is not written there.
bool replaceInTag(const QString& text, int from, int to, const QXmlStreamReader& xml,
                  const std::map<QString, QByteArray>& data, std::vector<Replacement>& out)
{
    const QStringRef tag = text.midRef(from, to - from);
    if (!tag.startsWith(QLatin1Char('<')) || !tag.mid(1).startsWith(xml.qualifiedName()))
        return false;
    int at = 1 + xml.qualifiedName().size();
    while (true) {
        while (at < tag.size() && isSpace(tag.at(at)))
            ++at;
        if (at >= tag.size() || tag.at(at) == QLatin1Char('/') || tag.at(at) == QLatin1Char('>'))
            return true;
        const int nameFrom = at;
        while (at < tag.size() && tag.at(at) != QLatin1Char('=') && !isSpace(tag.at(at)))
            ++at;
        const QStringRef name = tag.mid(nameFrom, at - nameFrom);
        while (at < tag.size() && (isSpace(tag.at(at)) || tag.at(at) == QLatin1Char('=')))
            ++at;
        if (at >= tag.size())
            return false;
        const QChar quote = tag.at(at);
        const int valueFrom = ++at;
        while (at < tag.size() && tag.at(at) != quote)
            ++at;
        if (at >= tag.size())
            return false;
        if (namedAs(name, QLatin1String("href"))) {
            const QString value = xml.attributes().value(name.toString()).trimmed().toString();
            if (const auto found = data.find(value); found != data.end())
                out.push_back({from + valueFrom, from + at, found->second});
        }
        ++at;
    }
}

// The replacement of the processing instruction that ends at to, written after from: one that
// names sheet, or none; false when it is not written there.
bool replaceInstruction(const QString& text, int from, int to, const QString& sheet,
                        std::vector<Replacement>& out)
{
    // Nothing the reader reports (markup) stands between the two; white space or a byte order
    // mark may.
    const int start = text.indexOf(QLatin1String("<?"), from);
    if (start < 0 || start >= to || text.midRef(from, start - from).contains(QLatin1Char('<')) ||
        !text.midRef(start, to - start).startsWith(QLatin1String("<?xml-stylesheet")) ||
        !text.midRef(start, to - start).endsWith(QLatin1String("?>")))
        return false;
    // Only the name it reads is in it: nothing else in what was written can lead the reader's
    // pattern to another name. One that names none still stands where it stood, so that the
    // document reads on as it did (an XML declaration after it stays an error).
    const QByteArray instead = sheet.isEmpty()
        ? QByteArray("<?xml-stylesheet?>")
        : "<?xml-stylesheet type=\"text/css\" href=\"" + sheet.toLatin1() + "\"?>";
    out.push_back({start, to, instead});
    return true;
}

} // namespace

QByteArray pictureData(const QByteArray& bytes)
{
    return "data:;base64," + bytes.toBase64();
}

QByteArray missingPictureData(const QString& name)
{
    // The reader's warning still names the file. Percent-encoded, the name holds no quote or
    // markup, and no "base64," that would have the reader decode it as a picture.
    return "data:," + QUrl::toPercentEncoding(name, "/");
}

std::optional<QByteArray> withNamesReplaced(const QByteArray& document,
                                            const std::map<QString, QByteArray>& data, size_t names,
                                            const std::vector<QString>& sheets)
{
    QXmlStreamReader declaration(document);
    declaration.readNext();
    QTextCodec* codec = xmlReadersCodec(document, declaration.documentEncoding().toString());
    QTextCodec::ConverterState state;
    QString text = codec->toUnicode(document.constData(), document.size(), &state);
    if (state.invalidChars > 0)
        return std::nullopt;

    std::vector<Replacement> replacements;
    size_t sheet = 0;
    // Read from text: what the reader reads, its positions those of the text.
    QXmlStreamReader xml(text);
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        // Where the previous token ended; the reader reports a document without an XML
        // declaration as started past the first characters it looked at.
        const int previousEnd =
            xml.tokenType() == QXmlStreamReader::StartDocument && xml.documentVersion().isEmpty()
            ? 0
            : int(xml.characterOffset());
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::ProcessingInstruction &&
            xml.processingInstructionTarget() == QLatin1String("xml-stylesheet") &&
            styleSheetNamed(xml.processingInstructionData().toString())) {
            if (sheet >= sheets.size() ||
                !replaceInstruction(text, previousEnd, int(xml.characterOffset()), sheets[sheet],
                                    replacements))
                return std::nullopt;
            ++sheet;
            continue;
        }
        if (token != QXmlStreamReader::StartElement || !namedAs(xml.name(), QLatin1String("image")))
            continue;
        bool namesOne = false;
        for (const QXmlStreamAttribute& attribute : xml.attributes())
            namesOne = namesOne ||
                (namedAs(attribute.name(), QLatin1String("href")) &&
                 data.count(attribute.value().trimmed().toString()) > 0);
        if (!namesOne)
            continue;
        // An attribute value holds no "<": the tag starts at the last one before its end.
        const int to = int(xml.characterOffset());
        const int from = text.lastIndexOf(QLatin1Char('<'), to - 1);
        if (from < 0 || !replaceInTag(text, from, to, xml, data, replacements))
            return std::nullopt;
    }
    if (replacements.size() != names + sheets.size() || sheet != sheets.size())
        return std::nullopt;
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement& a, const Replacement& b) { return a.from < b.from; });
    for (auto r = replacements.rbegin(); r != replacements.rend(); ++r)
        text.replace(r->from, r->to - r->from, QString::fromLatin1(r->data));
    return codec->fromUnicode(text);
}

} // namespace Pelqa::PictureFiles
