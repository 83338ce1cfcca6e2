#pragma once
// What an SVG document's XML entities make of it. Qt's XML reader expands an entity each time it
// is referenced, in text and in attribute values, and bounds only what one reference expands to
// (4,096 characters): a document of half a megabyte that references one such entity 150,000
// times becomes 600 million characters, which Qt's SVG reader lays out as text until it fails.
// Counted here from the references, with nothing expanded.

#include <QByteArray>

#include <cstdint>

namespace Pelqa::PictureFiles {

struct EntityExpansion {
    // The characters of the document once the references the reader meets are expanded, up to
    // the one it stops at (saturated at kCountless).
    int64_t documentCharacters = 0;
    // What the expanded references add to the characters the document is written in, with the
    // attribute defaults its type declares (AttributeDefaults.h): each once where it is declared
    // and again, whole, for each element the reader gives it to.
    int64_t addedCharacters = 0;
    // What the defaults add, of that.
    int64_t defaultCharacters = 0;
    // Whether the reader stops at a reference to an entity past what it expands one to, and
    // that entity's expansion (kCountless: more than an int64_t counts); endless for one that
    // names itself, directly or through others.
    bool stopped = false;
    int64_t stoppedAt = 0;
    bool endless = false;
};

inline constexpr int64_t kCountless = INT64_MAX;

// The document read as Qt's reader reads it (its encoding included), mostOne the most characters
// it expands one reference to.
EntityExpansion entityExpansion(const QByteArray& document, int64_t mostOne);

} // namespace Pelqa::PictureFiles
