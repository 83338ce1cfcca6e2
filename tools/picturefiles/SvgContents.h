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
#include <vector>

namespace Pelqa::PictureFiles {

struct SvgContents {
    // The document less the data of its embedded pictures: what the parse itself costs.
    int64_t markupBytes = 0;
    int64_t elements = 0;
    // Selectors of its style elements, counted by their braces and commas (a comma inside a
    // value counts too: the count errs on the high side).
    int64_t styleSelectors = 0;
    // The bytes of each embedded picture, decoded from base64 as Qt's reader decodes them.
    std::vector<QByteArray> embedded;
    // The name of each picture the document names, as written.
    std::vector<QString> named;
    // The names an xml-stylesheet instruction may give: its href value ending at the next quote
    // and at the last one (the reader's own pattern takes the longest).
    std::vector<QString> styleSheets;
};

// Reads the document as Qt's SVG reader does: element and attribute names as written, an image
// element's picture in its href attribute (whatever its prefix), embedded when it starts with
// "data" and holds "base64,". Stops at the first error in the document, as the reader does.
SvgContents svgContents(const QByteArray& document);

// Whether an element or attribute name as written is local, with any prefix: "image" or
// "svg:image"; "href" or "xlink:href".
bool namedAs(const QStringRef& qualified, QLatin1String local);

// The selectors of a style sheet, counted as above.
int64_t styleSelectors(const QStringRef& styleSheet);

} // namespace Pelqa::PictureFiles
