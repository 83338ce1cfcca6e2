#include "engines/draw/DrawParams.h"

#include "channel/ParamDescription.h"

#include <QCoreApplication>

#include <array>

namespace Pelqa::Draw {

namespace {

using Params::ParamRange;
using Ui = GrafelDraw_paramsUi;

enum class Kind { StartGroup, EndGroup, Checkbox, Slider, Combobox };

// The parameter table: one row per id 1..28. Ranges: UI bounds, the engine value's span (Refine
// runs from 1.0 down to 0.1), default. A checkbox keeps its default in `on`.
struct Row {
    int32_t id;
    Kind kind;
    const char* context;
    const char* label;   // translation source text
    ParamRange range;
    bool on;
};

constexpr ParamRange none = Params::kNoRange;


constexpr std::array<Row, 28> kRows{{
    {1, Kind::StartGroup, "Draw", QT_TRANSLATE_NOOP("Draw", "General"), none, false},
    {2, Kind::Slider, "Draw", QT_TRANSLATE_NOOP("Draw", "Refine"), {10, 100, 1.0f, 0.1f, 70.f}, false},
    {3, Kind::EndGroup, nullptr, nullptr, none, false},
    {4, Kind::StartGroup, "Draw", QT_TRANSLATE_NOOP("Draw", "Strokes - Common"), none, false},
    {5, Kind::Checkbox, "Draw", QT_TRANSLATE_NOOP("Draw", "Black & White"), none, true},
    {6, Kind::Slider, "Draw", QT_TRANSLATE_NOOP("Draw", "Width"), {1, 100, 0.1f, 2.0f, 45.f}, false},
    {7, Kind::EndGroup, nullptr, nullptr, none, false},
    {8, Kind::StartGroup, "Draw", QT_TRANSLATE_NOOP("Draw", "Simple Strokes"), none, false},
    {9, Kind::Slider, "Draw", QT_TRANSLATE_NOOP("Draw", "Level of Details"), {0, 100, 0.f, 10000.f, 60.f}, false},
    {10, Kind::Slider, "Draw", QT_TRANSLATE_NOOP("Draw", "Min Length"), {0, 200, 0.f, 200.f, 30.f}, false},
    {11, Kind::Slider, "Draw", QT_TRANSLATE_NOOP("Draw", "Tone"), {0, 100, 0.f, 1.f, 75.f}, false},
    {12, Kind::EndGroup, nullptr, nullptr, none, false},
    {13, Kind::StartGroup, "Draw", QT_TRANSLATE_NOOP("Draw", "Complex Strokes"), none, false},
    {14, Kind::Slider, "Draw", QT_TRANSLATE_NOOP("Draw", "Level of Details"), {0, 100, 0.f, 10000.f, 60.f}, false},
    {15, Kind::EndGroup, nullptr, nullptr, none, false},
    {16, Kind::StartGroup, "Draw", QT_TRANSLATE_NOOP("Draw", "Shading Strokes"), none, false},
    {17, Kind::Slider, "Draw", QT_TRANSLATE_NOOP("Draw", "Number of Strokes"), {0, 200, 0.f, 2000.f, 6.f}, false},
    {18, Kind::Slider, "Draw", QT_TRANSLATE_NOOP("Draw", "Tone"), {0, 100, 0.f, 1.f, 10.f}, false},
    {19, Kind::Slider, "Draw", QT_TRANSLATE_NOOP("Draw", "Dispersion"), {0, 100, 0.f, 0.5f, 30.f}, false},
    {20, Kind::Slider, "Draw", QT_TRANSLATE_NOOP("Draw", "Grade"), {0, 100, 0.f, 1.f, 50.f}, false},
    {21, Kind::EndGroup, nullptr, nullptr, none, false},
    {22, Kind::StartGroup, "Classic", QT_TRANSLATE_NOOP("Classic", "PostProcessing Group"), none, false},
    {23, Kind::Checkbox, "Classic", QT_TRANSLATE_NOOP("Classic", "PostProcessing"), none, true},
    {24, Kind::Slider, "Classic", QT_TRANSLATE_NOOP("Classic", "Post-Blur"), {5, 50, 5.f, 50.f, 40.f}, false},
    {25, Kind::Slider, "Classic", QT_TRANSLATE_NOOP("Classic", "Post-Noise"), {0, 50, 0.f, 50.f, 10.f}, false},
    {26, Kind::Slider, "Classic", QT_TRANSLATE_NOOP("Classic", "Post-Contrast"), {0, 100, 0.f, 1.f, 15.f}, false},
    {27, Kind::EndGroup, nullptr, nullptr, none, false},
    {28, Kind::Combobox, "Preset", QT_TRANSLATE_NOOP("Preset", "Preset"), none, false},
}};


const Row* rowOf(int32_t id)
{
    if (id < 1 || id > int32_t(kRows.size()))
        return nullptr;
    return &kRows[size_t(id - 1)];
}

using Params::flagField;
using Params::numberField;

// In the order a chosen preset's values are forced.
const std::array<Params::BlockField<Ui>, 15> kFields{{
    flagField<Ui>(5, &Ui::blackWhite),
    numberField<Ui>(2, &Ui::refine),
    numberField<Ui>(6, &Ui::width),
    numberField<Ui>(9, &Ui::simpleLoD),
    numberField<Ui>(10, &Ui::minLength),
    numberField<Ui>(11, &Ui::simpleTone),
    numberField<Ui>(14, &Ui::complexLoD),
    numberField<Ui>(17, &Ui::numStrokes),
    numberField<Ui>(18, &Ui::shadingTone),
    numberField<Ui>(19, &Ui::dispersion),
    numberField<Ui>(20, &Ui::grade),
    flagField<Ui>(23, &Ui::postProcessing),
    numberField<Ui>(24, &Ui::postBlur),
    numberField<Ui>(25, &Ui::postNoise),
    numberField<Ui>(26, &Ui::postContrast),
}};

std::string labelUtf8(int32_t id)
{
    return paramLabel(id).toUtf8().toStdString();
}

} // namespace

std::span<const Params::BlockField<GrafelDraw_paramsUi>> paramsUiFields()
{
    return kFields;
}

QString paramLabel(int32_t id)
{
    const Row* row = rowOf(id);
    if (!row || !row->label)
        return {};
    return QCoreApplication::translate(row->context, row->label);
}

ParamRange paramRange(int32_t id)
{
    if (id < 2 || id > 26)
        return none;
    return rowOf(id)->range;
}

const Params::ParamTable& paramTable()
{
    static const Params::ParamTable table{&labelUtf8, &paramRange};
    return table;
}

GrafelDraw_paramsUi readParamsUi(const Params::Tree& values)
{
    return Params::readBlock<Ui>(values, kFields, &paramRange);
}

void applyPresetParam(GrafelDraw_paramsUi& variant, int32_t id, const QString& valueText)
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
        case Kind::Combobox: break;   // the chooser leads the description
        }
    }
    return description;
}

} // namespace Pelqa::Draw
