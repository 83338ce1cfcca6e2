#pragma once
// Palette files: "Standard.palette" holds the colours of Qt's palette roles in the three colour
// groups, "Extended.palette" the colours of the kit's own roles (ExtendedColorRole). Both are
// small XML documents:
//
//   <?xml version="1.0"?>
//   <!DOCTYPE palette>
//   <palette version="1.0">
//     <color name="Window" active="230;230;230" inactive="230;230;230" disabled="230;230;230"/>
//     <color name="ChartGrid" active="187;187;187;255"/>      (extended: r;g;b or r;g;b;a)
//   </palette>
//
// GUI thread only (QPalette, QColor and the application style).

#include <QColor>
#include <QMap>
#include <QPalette>
#include <QString>

class QXmlStreamReader;

namespace Pelqa::Style {

// Extended palette in memory: ExtendedColorRole value -> 0xAARRGGBB.
using ExtendedPalette = QMap<int, QRgb>;

// Reads a standard palette document on top of a copy of base. A malformed document gives base
// unchanged (nothing half-read); a document type other than "palette" throws
// std::runtime_error("Type of document is not a palette").
QPalette readPalette(QXmlStreamReader& reader, const QPalette& base);
// Reads the <color> element the reader stands on into palette (all three groups).
void readPaletteColor(QXmlStreamReader& reader, QPalette& palette);

// The same for extended palettes.
ExtendedPalette readExtendedPalette(QXmlStreamReader& reader, const ExtendedPalette& base);
void readExtendedColor(QXmlStreamReader& reader, ExtendedPalette& palette);

void setExtendedColor(ExtendedPalette& palette, int role, const QColor& color);
// The colour of role, alpha included, or fallback when the palette does not set it.
QColor extendedColor(const ExtendedPalette& palette, int role, const QColor& fallback);
// The same lookup in the installed application style's extended palette; fallback when the
// application style is not a PelqaStyle.
QColor styleExtendedColor(int role, const QColor& fallback);

// Opens and reads a palette file. A file that cannot be opened or parsed gives the starting
// value (a default QPalette, an empty map) after one debug message naming the path.
QPalette loadStandardPaletteFile(const QString& path);
ExtendedPalette loadExtendedPaletteFile(const QString& path);

} // namespace Pelqa::Style
