#include "engines/artistic/ArtisticParams.h"

#include "channel/ParamDescription.h"

#include <QCoreApplication>

#include <array>

namespace Pelqa::Artistic {

namespace {

using Params::ParamRange;
using Ui = GrafelArtistic_paramsUi;

enum class Kind { StartGroup, EndGroup, Checkbox, Slider, Angle, Combobox };

// The parameter table: one row per id 1..31. Ranges: UI bounds, the engine value's span
// (13 and 22 run from 1 down to 0), default. A checkbox keeps its default in `on`.
struct Row {
    int32_t id;
    Kind kind;
    const char* label;   // translation source text, context "Artistic" (31: "Preset")
    ParamRange range;
    bool on;
};

constexpr ParamRange none = Params::kNoRange;

constexpr std::array<Row, 31> kRows{{
    {1, Kind::StartGroup, QT_TRANSLATE_NOOP("Artistic", "Blur"), none, false},
    {2, Kind::Checkbox, QT_TRANSLATE_NOOP("Artistic", "Pre-Blur Image"), none, true},
    {3, Kind::Slider, QT_TRANSLATE_NOOP("Artistic", "Radius"), {1, 10, 1.f, 10.f, 3.f}, false},
    {4, Kind::EndGroup, nullptr, none, false},
    {5, Kind::StartGroup, QT_TRANSLATE_NOOP("Artistic", "General"), none, false},
    {6, Kind::Checkbox, QT_TRANSLATE_NOOP("Artistic", "Black & White"), none, false},
    {7, Kind::Slider, QT_TRANSLATE_NOOP("Artistic", "Simplicity"), {0, 100, 1.f, 4.f, 50.f}, false},
    {8, Kind::EndGroup, nullptr, none, false},
    {9, Kind::StartGroup, QT_TRANSLATE_NOOP("Artistic", "Strokes"), none, false},
    {10, Kind::Slider, QT_TRANSLATE_NOOP("Artistic", "Number of Strokes"), {0, 100, 0.f, 50000.f, 50.f}, false},
    // The spelling is kept: the label is a translation source text and the After Effects
    // plug-in names its host parameter after it.
    {11, Kind::Slider, QT_TRANSLATE_NOOP("Artistic", "Max Stroke Lenght"), {0, 150, 0.f, 150.f, 100.f}, false},
    {12, Kind::Slider, QT_TRANSLATE_NOOP("Artistic", "Stroke Width"), {0, 100, 0.f, 5.f, 50.f}, false},
    {13, Kind::Slider, QT_TRANSLATE_NOOP("Artistic", "Stroke Lightness"), {0, 100, 1.f, 0.f, 60.f}, false},
    {14, Kind::Slider, QT_TRANSLATE_NOOP("Artistic", "Accuracy"), {0, 100, 0.f, 0.025f, 70.f}, false},
    // Whole degrees; the host shows no bounds for an angle.
    {15, Kind::Angle, QT_TRANSLATE_NOOP("Artistic", "Angle"), {0, 360, 0.f, 360.f, 45.f}, false},
    {16, Kind::Slider, QT_TRANSLATE_NOOP("Artistic", "Grade"), {0, 100, 0.f, 1.f, 90.f}, false},
    {17, Kind::EndGroup, nullptr, none, false},
    {18, Kind::StartGroup, QT_TRANSLATE_NOOP("Artistic", "Edges"), none, false},
    {19, Kind::Slider, QT_TRANSLATE_NOOP("Artistic", "Edge Strokes"), {0, 100, 0.f, 50000.f, 13.f}, false},
    {20, Kind::Slider, QT_TRANSLATE_NOOP("Artistic", "Edge Width"), {0, 100, 0.f, 5.f, 60.f}, false},
    {21, Kind::Slider, QT_TRANSLATE_NOOP("Artistic", "Edge Accuracy"), {0, 100, 0.f, 0.05f, 50.f}, false},
    {22, Kind::Slider, QT_TRANSLATE_NOOP("Artistic", "Edge Ligthness"), {0, 100, 1.f, 0.f, 70.f}, false},
    {23, Kind::Slider, QT_TRANSLATE_NOOP("Artistic", "Edge Level"), {0, 100, 0.f, 0.5f, 10.f}, false},
    {24, Kind::EndGroup, nullptr, none, false},
    {25, Kind::StartGroup, QT_TRANSLATE_NOOP("Artistic", "PostProcessing Group"), none, false},
    {26, Kind::Checkbox, QT_TRANSLATE_NOOP("Artistic", "PostProcessing"), none, true},
    {27, Kind::Slider, QT_TRANSLATE_NOOP("Artistic", "Post-Blur"), {5, 50, 5.f, 50.f, 40.f}, false},
    {28, Kind::Slider, QT_TRANSLATE_NOOP("Artistic", "Post-Noise"), {0, 50, 0.f, 50.f, 16.f}, false},
    {29, Kind::Slider, QT_TRANSLATE_NOOP("Artistic", "Post-Contrast"), {0, 100, 0.f, 1.f, 15.f}, false},
    {30, Kind::EndGroup, nullptr, none, false},
    {31, Kind::Combobox, QT_TRANSLATE_NOOP("Preset", "Preset"), none, false},
}};

const Row* rowOf(int32_t id)
{
    if (id < 1 || id > int32_t(kRows.size()))
        return nullptr;
    return &kRows[size_t(id - 1)];
}

using Params::flagField;
using Params::numberField;

const std::array<Params::BlockField<Ui>, 20> kFields{{
    flagField<Ui>(2, &Ui::preBlur),
    numberField<Ui>(3, &Ui::radius),
    flagField<Ui>(6, &Ui::blackWhite),
    numberField<Ui>(7, &Ui::simplicity),
    numberField<Ui>(10, &Ui::numberOfStrokes),
    numberField<Ui>(11, &Ui::maxStrokeLength),
    numberField<Ui>(12, &Ui::strokeWidth),
    numberField<Ui>(13, &Ui::strokeLightness),
    numberField<Ui>(14, &Ui::accuracy),
    numberField<Ui>(15, &Ui::angle),
    numberField<Ui>(16, &Ui::grade),
    numberField<Ui>(19, &Ui::edgeStrokes),
    numberField<Ui>(20, &Ui::edgeWidth),
    numberField<Ui>(21, &Ui::edgeAccuracy),
    numberField<Ui>(22, &Ui::edgeLightness),
    numberField<Ui>(23, &Ui::edgeLevel),
    flagField<Ui>(26, &Ui::postProcessing),
    numberField<Ui>(27, &Ui::postBlur),
    numberField<Ui>(28, &Ui::postNoise),
    numberField<Ui>(29, &Ui::postContrast),
}};

std::string labelUtf8(int32_t id)
{
    return paramLabel(id).toUtf8().toStdString();
}

} // namespace

std::span<const Params::BlockField<GrafelArtistic_paramsUi>> paramsUiFields()
{
    return kFields;
}

QString paramLabel(int32_t id)
{
    const Row* row = rowOf(id);
    if (!row || !row->label)
        return {};
    return QCoreApplication::translate(row->kind == Kind::Combobox ? "Preset" : "Artistic", row->label);
}

ParamRange paramRange(int32_t id)
{
    if (id < 3 || id > 29)
        return none;
    return rowOf(id)->range;
}

const Params::ParamTable& paramTable()
{
    static const Params::ParamTable table{&labelUtf8, &paramRange};
    return table;
}

GrafelArtistic_paramsUi readParamsUi(const Params::Tree& values)
{
    return Params::readBlock<Ui>(values, kFields, &paramRange);
}

bool equalParamsUi(const GrafelArtistic_paramsUi& a, const GrafelArtistic_paramsUi& b)
{
    return a == b;
}

void applyPresetParam(GrafelArtistic_paramsUi& variant, int32_t id, const QString& valueText)
{
    Params::applyBlockParam<Ui>(variant, kFields, id, valueText);
}

Params::Tree describeParams(const std::string& presetItems)
{
    Params::Tree description;
    VRPC::addComboboxParam(description, kPresetId, labelUtf8(kPresetId), 2, 2, presetItems,
                           Params::kSuperviseFlag);
    const Params::ParamTable& table = paramTable();
    for (const Row& row : kRows) {
        switch (row.kind) {
        case Kind::StartGroup: Params::addGroupEntry(description, row.id, table); break;
        case Kind::EndGroup: VRPC::addEndGroup(description, row.id); break;
        case Kind::Checkbox: Params::addCheckboxEntry(description, row.id, row.on, table); break;
        case Kind::Slider: Params::addSliderEntry(description, row.id, table); break;
        case Kind::Angle: Params::addAngleEntry(description, row.id, table); break;
        case Kind::Combobox: break;   // the chooser leads the description
        }
    }
    return description;
}

} // namespace Pelqa::Artistic
