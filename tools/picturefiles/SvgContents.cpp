#include "tools/picturefiles/SvgContents.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <map>

namespace Pelqa::PictureFiles {

namespace {

// "image" or "svg:image"; "href" or "xlink:href".
bool named(QStringRef qualified, QLatin1String local)
{
    return qualified == local ||
        (qualified.endsWith(local) && qualified.size() > local.size() &&
         qualified.at(qualified.size() - local.size() - 1) == QLatin1Char(':'));
}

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

constexpr int64_t kEndless = std::numeric_limits<int64_t>::max();

int64_t sum(int64_t a, int64_t b)
{
    return a > kEndless - b ? kEndless : a + b;
}

// Each entity's value as written: its own characters and the entities it names ("&name;"); a
// character reference or a predefined entity stands for one character.
struct Entity {
    int64_t ownCharacters = 0;
    std::vector<size_t> named;
};

// The most characters one of the entities expands to, each expanded once however often it is
// named. Walked without recursion: a chain of a hundred thousand entities is a few megabytes of
// markup.
int64_t largestExpansion(const QXmlStreamEntityDeclarations& declarations)
{
    // The first declaration of a name is the one that counts.
    std::map<QStringRef, size_t> index;
    for (size_t i = 0; i < size_t(declarations.size()); ++i)
        index.emplace(declarations[int(i)].name(), i);
    std::vector<Entity> entities(size_t(declarations.size()));
    for (size_t i = 0; i < entities.size(); ++i) {
        const QStringRef value = declarations[int(i)].value();
        int from = 0;
        for (int amp = value.indexOf(QLatin1Char('&')); amp >= 0; amp = value.indexOf(QLatin1Char('&'), from)) {
            const int end = value.indexOf(QLatin1Char(';'), amp + 1);
            if (end < 0)
                break;
            entities[i].ownCharacters += amp - from;
            const auto found = index.find(value.mid(amp + 1, end - amp - 1));
            if (found != index.end())
                entities[i].named.push_back(found->second);
            else
                entities[i].ownCharacters += 1;
            from = end + 1;
        }
        entities[i].ownCharacters += value.size() - from;
    }

    enum State : uint8_t { New, Open, Done };
    std::vector<State> state(entities.size(), New);
    std::vector<int64_t> expanded(entities.size(), 0);
    int64_t largest = 0;
    for (size_t root = 0; root < entities.size(); ++root) {
        std::vector<size_t> stack{root};
        while (!stack.empty()) {
            const size_t e = stack.back();
            if (state[e] == New) {
                // Its named entities are done before it is: an Open one is on the way to it.
                state[e] = Open;
                for (size_t n : entities[e].named)
                    if (state[n] == New)
                        stack.push_back(n);
                continue;
            }
            stack.pop_back();
            if (state[e] == Done)
                continue;
            int64_t size = entities[e].ownCharacters;
            for (size_t n : entities[e].named)
                size = sum(size, state[n] == Done ? expanded[n] : kEndless);
            expanded[e] = size;
            state[e] = Done;
            largest = std::max(largest, size);
        }
    }
    return largest;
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
        case QXmlStreamReader::DTD:
            contents.largestEntity =
                std::max(contents.largestEntity, largestExpansion(xml.entityDeclarations()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (xml.processingInstructionTarget() == QLatin1String("xml-stylesheet"))
                addStyleSheets(contents, xml.processingInstructionData());
            break;
        case QXmlStreamReader::Characters:
            if (inStyle > 0)
                contents.styleSelectors += styleSelectors(xml.text());
            break;
        case QXmlStreamReader::EndElement:
            if (named(xml.name(), QLatin1String("style")))
                --inStyle;
            break;
        case QXmlStreamReader::StartElement:
            ++contents.elements;
            if (named(xml.name(), QLatin1String("style")))
                ++inStyle;
            if (!named(xml.name(), QLatin1String("image")))
                break;
            for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                if (!named(attribute.name(), QLatin1String("href")))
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
    contents.malformed = xml.hasError();
    contents.markupBytes = std::max<int64_t>(0, document.size() - embeddedBytes);
    return contents;
}

} // namespace Pelqa::PictureFiles
