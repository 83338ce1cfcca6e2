/*
 * Reads the two palette XML formats into a QPalette or an ExtendedPalette map, and looks colours
 * up in such a map. A loader opens the file and hands a reader to readPalette or
 * readExtendedPalette. Those run one shared token loop that calls a per-element reader for each
 * <color> start element. Names are matched against the standardRoles table or the
 * extendedColorRoleNames table, and unmatched names are skipped. Each read works on a copy of its
 * base, so a malformed document returns the base untouched. A wrong document type throws, and the
 * loader turns that into a logged fallback.
 */
#include "styles/PaletteFile.h"

#include "styles/ExtendedColorRole.h"
#include "styles/PelqaStyle.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QVector>
#include <QXmlStreamReader>

#include <optional>
#include <stdexcept>
#include <utility>

namespace Pelqa::Style {

namespace {

// The roles a standard palette file may name. Qt's NoRole (17) has no name, and roles newer
// than the file format (PlaceholderText) are not listed: the reader keeps their base value.
constexpr std::pair<const char*, QPalette::ColorRole> standardRoles[] = {
    {"WindowText", QPalette::WindowText},
    {"Button", QPalette::Button},
    {"Light", QPalette::Light},
    {"Midlight", QPalette::Midlight},
    {"Dark", QPalette::Dark},
    {"Mid", QPalette::Mid},
    {"Text", QPalette::Text},
    {"BrightText", QPalette::BrightText},
    {"ButtonText", QPalette::ButtonText},
    {"Base", QPalette::Base},
    {"Window", QPalette::Window},
    {"Shadow", QPalette::Shadow},
    {"Highlight", QPalette::Highlight},
    {"HighlightedText", QPalette::HighlightedText},
    {"Link", QPalette::Link},
    {"LinkVisited", QPalette::LinkVisited},
    {"AlternateBase", QPalette::AlternateBase},
    {"ToolTipBase", QPalette::ToolTipBase},
    {"ToolTipText", QPalette::ToolTipText},
};

std::optional<QPalette::ColorRole> standardRole(const QString& name)
{
    for (const auto& [roleName, role] : standardRoles)
        if (name == QLatin1String(roleName))
            return role;
    return std::nullopt;
}

std::optional<int> extendedRole(const QString& name)
{
    // The name is converted to Latin-1 bytes so it can be compared with the std::string_view
    // entries of the role-name table.
    const QByteArray latin = name.toLatin1();
    const std::string_view key(latin.constData(), static_cast<size_t>(latin.size()));
    // Role 0 ("None") is a placeholder and never read.
    for (int role = 1; role < ExtendedColorRoleCount; ++role)
        if (extendedColorRoleNames[static_cast<size_t>(role)] == key)
            return role;
    return std::nullopt;
}

// "105;105;105;" -> {105, 105, 105}: empty parts are skipped, a part that is no number is 0.
QVector<int> colorNumbers(const QStringRef& text)
{
    QVector<int> numbers;
    for (const QStringRef& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        numbers.append(part.toInt());
    return numbers;
}

QString trimmedName(const QXmlStreamReader& reader)
{
    // Surrounding whitespace is dropped, so name=" Window " still matches the Window role.
    return reader.attributes().value(QLatin1String("name")).toString().trimmed();
}

// The token loop both readers share. Returns false for a malformed document.
template <typename ReadColor>
bool readColors(QXmlStreamReader& reader, ReadColor readColor)
{
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // This throws instead of returning false, so the caller of readPalette or
            // readExtendedPalette sees it; the loaders catch it and log.
            if (reader.dtdName() != QLatin1String("palette"))
                throw std::runtime_error("Type of document is not a palette");
            break;
        case QXmlStreamReader::StartElement:
            // Other elements, the palette root included, are passed over and nesting is not
            // checked, so a color element at any depth is read.
            if (reader.name() == QLatin1String("color"))
                readColor();
            break;
        case QXmlStreamReader::Invalid:
            // Returning false makes the caller throw away its partly filled copy.
            return false;
        default:
            break;
        }
    }
    return !reader.hasError();
}

template <typename Result, typename Read>
Result loadPaletteFile(const QString& path, Result start, Read read)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Both files share the one wording on purpose: log readers grep for it.
        qDebug() << "Can not find standard palette file:" << path;
        return start;
    }
    QXmlStreamReader reader(&file);
    // Only the document-type error arrives here; a malformed document has already come back from
    // read as start.
    try {
        return read(reader, start);
    } catch (const std::runtime_error&) {
        qDebug() << "Can not parse standard palette file:" << path;
        return start;
    }
}

} // namespace

QPalette readPalette(QXmlStreamReader& reader, const QPalette& base)
{
    QPalette palette = base;
    // The lambda fills palette by reference; it only becomes the result if the whole document read
    // without error.
    if (!readColors(reader, [&] { readPaletteColor(reader, palette); }))
        return base;
    return palette;
}

void readPaletteColor(QXmlStreamReader& reader, QPalette& palette)
{
    const std::optional<QPalette::ColorRole> role = standardRole(trimmedName(reader));
    if (!role)
        return;
    const QXmlStreamAttributes attributes = reader.attributes();
    constexpr std::pair<const char*, QPalette::ColorGroup> groups[] = {
        {"active", QPalette::Active}, {"inactive", QPalette::Inactive}, {"disabled", QPalette::Disabled}};
    for (const auto& [attribute, group] : groups) {
        // Every group is written: a missing group attribute yields no numbers and sets that group
        // to opaque black instead of keeping the base colour.
        const QVector<int> n = colorNumbers(attributes.value(QLatin1String(attribute)));
        // Missing trailing numbers read as 0: "10;20" gives red 10, green 20, blue 0.
        const auto at = [&n](int i) { return i < n.size() ? n[i] : 0; };
        QColor color;
        // Alpha is always 255 here; a fourth number in a standard file is ignored.
        color.setRgb(at(0), at(1), at(2), 255);
        palette.setBrush(group, *role, QBrush(color, Qt::SolidPattern));
    }
}

ExtendedPalette readExtendedPalette(QXmlStreamReader& reader, const ExtendedPalette& base)
{
    ExtendedPalette palette = base;
    if (!readColors(reader, [&] { readExtendedColor(reader, palette); }))
        return base;
    return palette;
}

void readExtendedColor(QXmlStreamReader& reader, ExtendedPalette& palette)
{
    const std::optional<int> role = extendedRole(trimmedName(reader));
    if (!role)
        return;
    const QVector<int> n = colorNumbers(reader.attributes().value(QLatin1String("active")));
    // Unlike the standard reader, a wrong count leaves the role at its base value: "1;2" or
    // "1;2;3;4;5" is skipped.
    if (n.size() != 3 && n.size() != 4)
        return;
    QColor color;
    // Example: "187;187;187" gives alpha 255, while "187;187;187;128" keeps 128.
    color.setRgb(n[0], n[1], n[2], n.size() == 4 ? n[3] : 255);
    setExtendedColor(palette, *role, color);
}

void setExtendedColor(ExtendedPalette& palette, int role, const QColor& color)
{
    // QMap::insert replaces an existing entry, so when a role appears twice the later color
    // element wins.
    palette.insert(role, color.rgba());
}

QColor extendedColor(const ExtendedPalette& palette, int role, const QColor& fallback)
{
    const auto it = palette.constFind(role);
    if (it == palette.constEnd())
        return fallback;
    return QColor::fromRgba(*it);
}

QColor styleExtendedColor(int role, const QColor& fallback)
{
    if (const auto* style = qobject_cast<const PelqaStyle*>(QApplication::style()))
        return extendedColor(*style->extendedPalette(), role, fallback);
    return fallback;
}

QPalette loadStandardPaletteFile(const QString& path)
{
    // The starting value is a default QPalette, so roles the file does not name keep Qt's default
    // colours.
    return loadPaletteFile(path, QPalette(), [](QXmlStreamReader& reader, const QPalette& start) {
        return readPalette(reader, start);
    });
}

ExtendedPalette loadExtendedPaletteFile(const QString& path)
{
    return loadPaletteFile(path, ExtendedPalette(),
                           [](QXmlStreamReader& reader, const ExtendedPalette& start) {
                               return readExtendedPalette(reader, start);
                           });
}

} // namespace Pelqa::Style
