#include "tools/picturefiles/SvgContents.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace Pelqa::PictureFiles {

bool namedAs(const QStringRef& qualified, QLatin1String local)
{
    return qualified == local ||
        (qualified.endsWith(local) && qualified.size() > local.size() &&
         qualified.at(qualified.size() - local.size() - 1) == QLatin1Char(':'));
}

namespace {

void addStyleSheets(SvgContents& contents, const QStringRef& instruction)
{
    const QLatin1String href("href=\"");
    const int start = instruction.indexOf(href);
    if (start < 0)
        return;
    const int from = start + href.size();
    const int nearest = instruction.indexOf(QLatin1Char('"'), from);
    const int last = instruction.lastIndexOf(QLatin1Char('"'));
    if (nearest < 0)
        return;
    contents.styleSheets.push_back(instruction.mid(from, nearest - from).toString());
    if (last != nearest)
        contents.styleSheets.push_back(instruction.mid(from, last - from).toString());
}

} // namespace

int64_t styleSelectors(const QStringRef& styleSheet)
{
    return styleSheet.count(QLatin1Char('{')) + styleSheet.count(QLatin1Char(','));
}

SvgContents svgContents(const QByteArray& document)
{
    SvgContents contents;
    int64_t embeddedBytes = 0;
    int inStyle = 0;
    QXmlStreamReader xml(document);
    // Qt's reader takes names as written, prefixes included.
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::ProcessingInstruction:
            if (xml.processingInstructionTarget() == QLatin1String("xml-stylesheet"))
                addStyleSheets(contents, xml.processingInstructionData());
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
                if (!reference.startsWith(QLatin1String("data"))) {
                    contents.named.push_back(reference);
                    continue;
                }
                embeddedBytes += reference.size();
                const int base64 = reference.lastIndexOf(QLatin1String("base64,"));
                if (base64 >= 0)
                    contents.embedded.push_back(
                        QByteArray::fromBase64(reference.midRef(base64 + 7).toLatin1()));
            }
            break;
        default: break;
        }
    }
    contents.markupBytes = std::max<int64_t>(0, document.size() - embeddedBytes);
    return contents;
}

} // namespace Pelqa::PictureFiles
