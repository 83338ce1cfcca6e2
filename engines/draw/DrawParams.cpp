/*
 * Defines the Draw engine's parameter table: grouped rows of sliders and checkboxes bound to
 * GrafelDraw_paramsUi fields, a preset chooser, and the order in which a chosen preset's values
 * are forced. Each slider row carries its UI bounds, the span of the engine value and a default,
 * and makeParamsCalc maps onto those same spans (Refine 10 to 100 becoming 1.0 down to 0.1). The
 * functions at the end pass this one table to the shared Params routines, for labels, ranges,
 * reading a value tree into the UI record, and applying a single preset value.
 */
#include "engines/draw/DrawParams.h"

#include <QCoreApplication>

#include <array>

namespace Pelqa::Draw {

namespace {

using Ui = GrafelDraw_paramsUi;
using R = Params::Rows<Ui>;

// The post-processing rows are labelled in the Classic edition's context, whose translations
// they share.
constexpr const char* kClassic = "Classic";

// Ranges: UI bounds, the engine value's span (Refine runs from 1.0 down to 0.1), default.
constexpr std::array kRows{
    R::startGroup(1, QT_TRANSLATE_NOOP("Draw", "General")),
    R::slider(2, QT_TRANSLATE_NOOP("Draw", "Refine"), {10, 100, 1.0f, 0.1f, 70.f}, &Ui::refine),
    R::endGroup(3),
    R::startGroup(4, QT_TRANSLATE_NOOP("Draw", "Strokes - Common")),
    R::checkbox(5, QT_TRANSLATE_NOOP("Draw", "Black & White"), true, &Ui::blackWhite),
    R::slider(6, QT_TRANSLATE_NOOP("Draw", "Width"), {1, 100, 0.1f, 2.0f, 45.f}, &Ui::width),
    R::endGroup(7),
    R::startGroup(8, QT_TRANSLATE_NOOP("Draw", "Simple Strokes")),
    R::slider(9, QT_TRANSLATE_NOOP("Draw", "Level of Details"), {0, 100, 0.f, 10000.f, 60.f}, &Ui::simpleLoD),
    R::slider(10, QT_TRANSLATE_NOOP("Draw", "Min Length"), {0, 200, 0.f, 200.f, 30.f}, &Ui::minLength),
    R::slider(11, QT_TRANSLATE_NOOP("Draw", "Tone"), {0, 100, 0.f, 1.f, 75.f}, &Ui::simpleTone),
    R::endGroup(12),
    R::startGroup(13, QT_TRANSLATE_NOOP("Draw", "Complex Strokes")),
    R::slider(14, QT_TRANSLATE_NOOP("Draw", "Level of Details"), {0, 100, 0.f, 10000.f, 60.f}, &Ui::complexLoD),
    R::endGroup(15),
    R::startGroup(16, QT_TRANSLATE_NOOP("Draw", "Shading Strokes")),
    R::slider(17, QT_TRANSLATE_NOOP("Draw", "Number of Strokes"), {0, 200, 0.f, 2000.f, 6.f}, &Ui::numStrokes),
    R::slider(18, QT_TRANSLATE_NOOP("Draw", "Tone"), {0, 100, 0.f, 1.f, 10.f}, &Ui::shadingTone),
    R::slider(19, QT_TRANSLATE_NOOP("Draw", "Dispersion"), {0, 100, 0.f, 0.5f, 30.f}, &Ui::dispersion),
    // Kept for the hosts and the presets; the drawing does not depend on it.
    R::slider(20, QT_TRANSLATE_NOOP("Draw", "Grade"), {0, 100, 0.f, 1.f, 50.f}, &Ui::grade),
    R::endGroup(21),
    R::startGroup(22, QT_TRANSLATE_NOOP("Classic", "PostProcessing Group"), kClassic),
    R::checkbox(23, QT_TRANSLATE_NOOP("Classic", "PostProcessing"), true, &Ui::postProcessing, kClassic),
    R::slider(24, QT_TRANSLATE_NOOP("Classic", "Post-Blur"), {5, 50, 5.f, 50.f, 40.f}, &Ui::postBlur, kClassic),
    R::slider(25, QT_TRANSLATE_NOOP("Classic", "Post-Noise"), {0, 50, 0.f, 50.f, 10.f}, &Ui::postNoise, kClassic),
    R::slider(26, QT_TRANSLATE_NOOP("Classic", "Post-Contrast"), {0, 100, 0.f, 1.f, 15.f}, &Ui::postContrast,
              kClassic),
    R::endGroup(27),
    R::presetChooser(kPresetId, QT_TRANSLATE_NOOP("Preset", "Preset")),
};

// A chosen preset's values are forced in the order of the block.
constexpr std::array<int32_t, 15> kForceOrder{5, 2, 6, 9, 10, 11, 14, 17, 18, 19, 20, 23, 24, 25, 26};

// The force order lists each of the 15 value rows (checkboxes and sliders) exactly once and skips
// the group rows, with Black & White ahead of Refine.
constexpr Params::ParamTable<Ui> kTable{"Draw", kRows, kPresetId, kForceOrder};

} // namespace

// The table is a namespace-scope constant, so the returned reference stays valid for the whole
// run.
const Params::ParamTable<GrafelDraw_paramsUi>& paramTable()
{
    return kTable;
}

// Labels, ranges, reading and preset values all look up ids in this same table, so an id has to be
// one of its rows.
QString paramLabel(int32_t id)
{
    return Params::paramLabel(kTable, id);
}

Params::ParamRange paramRange(int32_t id)
{
    return Params::paramRange(kTable, id);
}

// Every field is read through the table's member pointers, with the row defaults serving as the
// fallback values.
GrafelDraw_paramsUi readParamsUi(const Params::Tree& values)
{
    return Params::readParamsUi(kTable, values);
}

void applyPresetParam(GrafelDraw_paramsUi& variant, int32_t id, const QString& valueText)
{
    Params::applyPresetParam(kTable, variant, id, valueText);
}

} // namespace Pelqa::Draw
