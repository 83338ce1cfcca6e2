/*
 * Makes one pass over an SVG document with Qt's stream reader, with namespace processing off, and
 * collects what the SVG reader will fetch or decode. This covers the CSS sheets that
 * xml-stylesheet instructions name, the pictures image elements embed or name, and the counts that
 * price the parse. Text is counted as selectors only while a style element is open.
 */
#include "tools/picturefiles/SvgContents.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

namespace Pelqa::PictureFiles {

bool namedAs(const QStringRef& qualified, QLatin1String local)
{
    // "svg:image" matches "image" because the character before the suffix is a colon; "myimage"
    // does not.
    return qualified == local ||
        (qualified.endsWith(local) && qualified.size() > local.size() &&
         qualified.at(qualified.size() - local.size() - 1) == QLatin1Char(':'));
}

std::optional<QString> styleSheetNamed(const QString& instruction)
{
    // Inverted greediness makes .+ the shortest match: in type="a" href="b" the capture is a, not
    // a" href="b.
    const QRegularExpression type(QLatin1String("type=\\\"(.+)\\\""),
                                  QRegularExpression::InvertedGreedinessOption);
    const QRegularExpression href(QLatin1String("href=\\\"(.+)\\\""),
                                  QRegularExpression::InvertedGreedinessOption);
    bool css = false;
    // Any one type attribute saying text/css, in any case, is enough.
    for (auto types = type.globalMatch(instruction); types.hasNext();)
        css = css || types.next().captured(1).toLower() == QLatin1String("text/css");
    if (!css)
        return std::nullopt;
    // Only the first href counts; with none, the capture is an empty string, which still names a
    // sheet.
    return href.match(instruction).captured(1);
}

int64_t styleSelectors(const QStringRef& styleSheet)
{
    // Example: "a, b { fill: red }" counts 1 comma and 1 brace, so 2.
    return styleSheet.count(QLatin1Char('{')) + styleSheet.count(QLatin1Char(','));
}

SvgContents svgContents(const QByteArray& document)
{
    SvgContents contents;
    int64_t embeddedBytes = 0;
    // Depth of open style elements, so nested ones close correctly.
    int inStyle = 0;
    QXmlStreamReader xml(document);
    // Qt's reader takes names as written, prefixes included.
    xml.setNamespaceProcessing(false);
    // After an error the reader reports atEnd, so the pass stops there.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::ProcessingInstruction:
            if (xml.processingInstructionTarget() == QLatin1String("xml-stylesheet"))
                if (const auto sheet = styleSheetNamed(xml.processingInstructionData().toString()))
                    contents.styleSheets.push_back(*sheet);
            break;
        case QXmlStreamReader::Characters:
            if (inStyle > 0)
                contents.styleSelectors += styleSelectors(xml.text());
            break;
        case QXmlStreamReader::EndElement:
            if (namedAs(xml.name(), QLatin1String("style")))
                --inStyle;
            break;
        case QXmlStreamReader::StartElement:
            ++contents.elements;
            if (namedAs(xml.name(), QLatin1String("style")))
                ++inStyle;
            if (!namedAs(xml.name(), QLatin1String("image")))
                break;
            for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                if (!namedAs(attribute.name(), QLatin1String("href")))
                    continue;
                const QString reference = attribute.value().trimmed().toString();
                // A href starting with "data" but lacking "base64," is neither named nor kept, yet
                // its length is still left out of the markup.
                if (!reference.startsWith(QLatin1String("data"))) {
                    contents.named.push_back(reference);
                    continue;
                }
                embeddedBytes += reference.size();
                // Example: in "data:image/png;base64,AAAA" the marker is at 15, so the data starts
                // at 22.
                const int base64 = reference.lastIndexOf(QLatin1String("base64,"));
                if (base64 >= 0) {
                    contents.embedded.push_back(
                        QByteArray::fromBase64(reference.midRef(base64 + 7).toLatin1()));
                    contents.embeddedReferences.push_back(reference);
                }
            }
            break;
        default: break;
        }
    }
    // Kept at zero or above where the counted href text exceeds the document's bytes.
    contents.markupBytes = std::max<int64_t>(0, document.size() - embeddedBytes);
    return contents;
}

} // namespace Pelqa::PictureFiles
