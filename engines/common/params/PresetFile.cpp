/*
 * Reads a preset XML file into PresetElement records with Qt's streaming reader, and converts the
 * kept Value texts into switches and integers. readPresetFile scans for Preset start tags. At each
 * one, startElement takes the tag's attributes and readParams then advances the same reader to the
 * matching end tag. Both share the reader's position, so they must run in that order.
 */
#include "engines/common/params/PresetFile.h"

#include "engines/common/params/ResolutionClass.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QtGlobal>

#include <cmath>
#include <limits>

namespace Pelqa::Params {

namespace {

// Must be called while the reader sits on a Preset start tag, because attributes() belongs to the
// current token.
PresetElement startElement(const QXmlStreamReader& xml)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    // A missing Name gives an empty name, and a missing P gives SD through presetVariantOf.
    return PresetElement{attributes.value(QLatin1String("Name")).toString().toUtf8().toStdString(),
                         presetVariantOf(attributes.value(QLatin1String("P")).toString()),
                         {}};
}

// Reads up to the element's end tag; false when the document ends or breaks first.
bool readParams(QXmlStreamReader& xml, PresetElement& element)
{
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("Preset"))
            return true;
        if (!xml.isStartElement() || xml.name() != QLatin1String("Param"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        // A Param without Value contributes nothing, even when it has an Id.
        if (!attributes.hasAttribute(QLatin1String("Value")))
            continue;
        bool ok = false;
        int32_t id = attributes.value(QLatin1String("Id")).toInt(&ok, 10);
        // A missing or non-decimal Id such as "x" or "0x10" is kept as id 0 rather than dropped.
        if (!ok)
            id = 0;
        element.values.emplace_back(id, attributes.value(QLatin1String("Value")).toString());
    }
    return false;
}

} // namespace

std::vector<PresetElement> readPresetFile(const QString& path)
{
    std::vector<PresetElement> elements;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return elements;

    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        // "PresetList" and anything else outside a Preset is passed over.
        if (!xml.isStartElement() || xml.name() != QLatin1String("Preset"))
            continue;
        PresetElement element = startElement(xml);
        // False means the document ended or broke inside this element, so its partial values are
        // discarded.
        if (readParams(xml, element))
            elements.push_back(std::move(element));
    }
    if (xml.hasError())
        qCritical("load_presets() - QXmlStreamReader return error: %s\n", qUtf8Printable(xml.errorString()));
    return elements;
}

int32_t presetVariantOf(const QString& p)
{
    if (p == QLatin1String("4K"))
        return k4K;
    if (p == QLatin1String("HD"))
        return kHD;
    // The comparison is case-sensitive, so "hd" gives SD.
    return kSD;
}

bool presetSwitch(const QString& text)
{
    return text == QLatin1String("true");
}

int32_t presetNumber(const QString& text)
{
    bool ok = false;
    // QString's conversion ignores the locale: "0.5" is one half everywhere.
    const float value = text.toFloat(&ok);
    // Unparsable, infinite and NaN texts give 0 rather than saturating.
    if (!ok || !std::isfinite(value))
        return 0;
    const float rounded = std::round(value);
    // Out-of-int32 texts saturate instead of overflowing; the editions clamp to the UI range.
    constexpr float kLimit = 2147483520.0f;   // largest float below 2^31
    // For example, "3e9" rounds to 3e9, which is at or above kLimit, so it returns INT32_MAX; the
    // cast below only meets magnitudes under 2^31.
    if (rounded >= kLimit)
        return std::numeric_limits<int32_t>::max();
    if (rounded <= -kLimit)
        return std::numeric_limits<int32_t>::min();
    return int32_t(rounded);
}

} // namespace Pelqa::Params
