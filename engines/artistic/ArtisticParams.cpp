/*
 * Defines the Artistic parameter table as one constexpr array of rows and forwards every lookup,
 * values read, comparison and preset application to the shared Params helpers with that single
 * table, so labels, ranges, defaults and field bindings cannot drift apart.
 */
#include "engines/artistic/ArtisticParams.h"

#include <QCoreApplication>

#include <array>

namespace Pelqa::Artistic {

namespace {

using Ui = GrafelArtistic_paramsUi;
using R = Params::Rows<Ui>;

// Ranges: UI bounds, the engine value's span (13 and 22 run from 1 down to 0), default.
constexpr std::array kRows{
    R::startGroup(1, QT_TRANSLATE_NOOP("Artistic", "Blur")),
    R::checkbox(2, QT_TRANSLATE_NOOP("Artistic", "Pre-Blur Image"), true, &Ui::preBlur),
    R::slider(3, QT_TRANSLATE_NOOP("Artistic", "Radius"), {1, 10, 1.f, 10.f, 3.f}, &Ui::radius),
    R::endGroup(4),
    R::startGroup(5, QT_TRANSLATE_NOOP("Artistic", "General")),
    R::checkbox(6, QT_TRANSLATE_NOOP("Artistic", "Black & White"), false, &Ui::blackWhite),
    R::slider(7, QT_TRANSLATE_NOOP("Artistic", "Simplicity"), {0, 100, 1.f, 4.f, 50.f}, &Ui::simplicity),
    R::endGroup(8),
    R::startGroup(9, QT_TRANSLATE_NOOP("Artistic", "Strokes")),
    R::slider(10, QT_TRANSLATE_NOOP("Artistic", "Number of Strokes"), {0, 100, 0.f, 50000.f, 50.f},
              &Ui::numberOfStrokes),
    // The spelling is kept: the label is a translation source text and the After Effects
    // plug-in names its host parameter after it.
    R::slider(11, QT_TRANSLATE_NOOP("Artistic", "Max Stroke Lenght"), {0, 150, 0.f, 150.f, 100.f},
              &Ui::maxStrokeLength),
    R::slider(12, QT_TRANSLATE_NOOP("Artistic", "Stroke Width"), {0, 100, 0.f, 5.f, 50.f}, &Ui::strokeWidth),
    R::slider(13, QT_TRANSLATE_NOOP("Artistic", "Stroke Lightness"), {0, 100, 1.f, 0.f, 60.f},
              &Ui::strokeLightness),
    R::slider(14, QT_TRANSLATE_NOOP("Artistic", "Accuracy"), {0, 100, 0.f, 0.025f, 70.f}, &Ui::accuracy),
    // Whole degrees; the host shows no bounds for an angle.
    R::angle(15, QT_TRANSLATE_NOOP("Artistic", "Angle"), {0, 360, 0.f, 360.f, 45.f}, &Ui::angle),
    R::slider(16, QT_TRANSLATE_NOOP("Artistic", "Grade"), {0, 100, 0.f, 1.f, 90.f}, &Ui::grade),
    R::endGroup(17),
    R::startGroup(18, QT_TRANSLATE_NOOP("Artistic", "Edges")),
    R::slider(19, QT_TRANSLATE_NOOP("Artistic", "Edge Strokes"), {0, 100, 0.f, 50000.f, 13.f},
              &Ui::edgeStrokes),
    R::slider(20, QT_TRANSLATE_NOOP("Artistic", "Edge Width"), {0, 100, 0.f, 5.f, 60.f}, &Ui::edgeWidth),
    R::slider(21, QT_TRANSLATE_NOOP("Artistic", "Edge Accuracy"), {0, 100, 0.f, 0.05f, 50.f},
              &Ui::edgeAccuracy),
    R::slider(22, QT_TRANSLATE_NOOP("Artistic", "Edge Ligthness"), {0, 100, 1.f, 0.f, 70.f},
              &Ui::edgeLightness),
    R::slider(23, QT_TRANSLATE_NOOP("Artistic", "Edge Level"), {0, 100, 0.f, 0.5f, 10.f}, &Ui::edgeLevel),
    R::endGroup(24),
    R::startGroup(25, QT_TRANSLATE_NOOP("Artistic", "PostProcessing Group")),
    R::checkbox(26, QT_TRANSLATE_NOOP("Artistic", "PostProcessing"), true, &Ui::postProcessing),
    R::slider(27, QT_TRANSLATE_NOOP("Artistic", "Post-Blur"), {5, 50, 5.f, 50.f, 40.f}, &Ui::postBlur),
    R::slider(28, QT_TRANSLATE_NOOP("Artistic", "Post-Noise"), {0, 50, 0.f, 50.f, 16.f}, &Ui::postNoise),
    R::slider(29, QT_TRANSLATE_NOOP("Artistic", "Post-Contrast"), {0, 100, 0.f, 1.f, 15.f},
              &Ui::postContrast),
    R::endGroup(30),
    R::presetChooser(kPresetId, QT_TRANSLATE_NOOP("Preset", "Preset")),
};

// The table is named "Artistic", built from kRows, and told which id is the preset chooser; it is
// constexpr and file-local, so one instance serves every call.
constexpr Params::ParamTable<Ui> kTable{"Artistic", kRows, kPresetId};

} // namespace

// The reference stays valid for the whole program, since the table has static storage.
const Params::ParamTable<GrafelArtistic_paramsUi>& paramTable()
{
    return kTable;
}

// Looked up by id in the table.
QString paramLabel(int32_t id)
{
    return Params::paramLabel(kTable, id);
}

// The range comes from the row with this id.
Params::ParamRange paramRange(int32_t id)
{
    return Params::paramRange(kTable, id);
}

// Each field is filled from the tree by the id of the row bound to it.
GrafelArtistic_paramsUi readParamsUi(const Params::Tree& values)
{
    return Params::readParamsUi(kTable, values);
}

bool equalParamsUi(const GrafelArtistic_paramsUi& a, const GrafelArtistic_paramsUi& b)
{
    // The defaulted comparison checks all 20 fields, so a new field joins equality automatically.
    return a == b;
}

void applyPresetParam(GrafelArtistic_paramsUi& variant, int32_t id, const QString& valueText)
{
    // The variant is changed in place; only the field bound to this id's row is touched.
    Params::applyPresetParam(kTable, variant, id, valueText);
}

} // namespace Pelqa::Artistic
