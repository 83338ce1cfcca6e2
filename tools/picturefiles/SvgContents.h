#pragma once
// What an SVG document holds beside its own markup, and what makes it costly to parse. Qt's SVG
// reader decodes every picture an image element embeds (data: with base64) or names (a file),
// and reads every style sheet an xml-stylesheet instruction names, while it parses the document,
// with no bound of its own: half a megabyte embedding a PNG of zeros takes gigabytes, and a
// style sheet named /dev/zero is read until memory runs out. It also matches every style rule
// against every element: twenty thousand of each take most of a minute.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace Pelqa::PictureFiles {

struct SvgContents {
    // The document less the data of its embedded pictures: what the parse itself costs.
    int64_t markupBytes = 0;
    int64_t elements = 0;
    // Selectors of its style elements, counted by their braces and commas (a comma inside a
    // value counts too: the count errs on the high side).
    int64_t styleSelectors = 0;
    // The bytes of each embedded picture, decoded from base64 as Qt's reader decodes them, and
    // its href value as the reader takes it (trimmed).
    std::vector<QByteArray> embedded;
    std::vector<QString> embeddedReferences;
    // The name of each picture the document names, as written.
    std::vector<QString> named;
    // The name the reader takes from each xml-stylesheet instruction for a CSS sheet, in the
    // order they are written (empty where it finds none).
    std::vector<QString> styleSheets;
};

// Reads the document as Qt's SVG reader does: element and attribute names as written, an image
// element's picture in its href attribute (whatever its prefix), embedded when it starts with
// "data" and holds "base64,". Stops at the first error in the document, as the reader does.
SvgContents svgContents(const QByteArray& document);

// Whether an element or attribute name as written is local, with any prefix: "image" or
// "svg:image"; "href" or "xlink:href".
bool namedAs(const QStringRef& qualified, QLatin1String local);

// The name of the style sheet Qt's SVG reader reads for an xml-stylesheet instruction's data
// (empty where it finds none), or nothing for an instruction it leaves alone: it takes one whose
// type="..." (the shortest match, up to the next quote), any of them, says text/css, and reads
// the sheet its first href="..." names, taken the same way.
std::optional<QString> styleSheetNamed(const QString& instruction);

// The selectors of a style sheet, counted as above.
int64_t styleSelectors(const QStringRef& styleSheet);

} // namespace Pelqa::PictureFiles
