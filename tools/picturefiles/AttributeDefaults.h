#pragma once
// The default attribute values a document type declares (<!ATTLIST rect class CDATA "a b">). Qt's
// XML reader adds each to every element of that name that lacks the attribute, its entity
// references expanded, so that one default of a few thousand characters becomes that many
// characters in each of a hundred thousand empty elements, all of which Qt's SVG reader parses.
// Read here from the declaration as written, nothing expanded.

#include <QString>
#include <QStringRef>

#include <vector>

namespace Pelqa::PictureFiles {

struct AttributeDefault {
    QString element;
    QString attribute;
    // As written between its quotes, references unexpanded.
    QString value;
};

// The defaults of the internal subset of doctype (the document's "<!DOCTYPE ...>" as written),
// in the order they are declared, those of an attribute declared again left out: the first
// declaration is the one the reader applies.
std::vector<AttributeDefault> attributeDefaults(const QStringRef& doctype);

} // namespace Pelqa::PictureFiles
