#include "engines/classic/ClassicParams.h"

#include <QCoreApplication>

#include <array>

namespace Pelqa::Classic {

namespace {

using Ui = GrafelClassic_paramsUi;
using R = Params::Rows<Ui>;

// Ranges: UI bounds, the engine value's span, default.
constexpr std::array kRows{
    R::startGroup(1, QT_TRANSLATE_NOOP("Classic", "Blur")),
    R::checkbox(2, QT_TRANSLATE_NOOP("Classic", "Pre-Blur Image"), true, &Ui::preBlur),
    R::slider(3, QT_TRANSLATE_NOOP("Classic", "Radius"), {1, 10, 1.f, 10.f, 4.f}, &Ui::radius),
    R::slider(4, QT_TRANSLATE_NOOP("Classic", "Sigma"), {1, 10, 0.025f, 0.25f, 3.f}, &Ui::sigma),
    R::endGroup(5),
    R::startGroup(6, QT_TRANSLATE_NOOP("Classic", "General")),
    // Whole degrees; hatching looks the same half a turn later.
    R::angle(7, QT_TRANSLATE_NOOP("Classic", "Direction of Hatching"), {0, 180, 0.f, 180.f, 45.f}, &Ui::direction),
    R::slider(8, QT_TRANSLATE_NOOP("Classic", "Lightness"), {0, 100, -20.f, 255.f, 7.f}, &Ui::lightness),
    R::slider(9, QT_TRANSLATE_NOOP("Classic", "Edges Accuracy"), {0, 100, 0.f, 20.f, 30.f}, &Ui::edgesAccuracy),
    R::slider(10, QT_TRANSLATE_NOOP("Classic", "Edges Thickness"), {0, 100, 0.25f, 1.75f, 7.f}, &Ui::edgesThickness),
    R::slider(11, QT_TRANSLATE_NOOP("Classic", "Max Stroke Length"), {0, 100, 0.f, 100.f, 40.f},
              &Ui::maxStrokeLength),
    R::slider(12, QT_TRANSLATE_NOOP("Classic", "Stroke Darkness"), {0, 100, 0.f, 10.f, 17.f}, &Ui::strokeDarkness),
    R::slider(13, QT_TRANSLATE_NOOP("Classic", "Stroke Region"), {1, 50, 0.1f, 5.f, 20.f}, &Ui::strokeRegion),
    R::slider(14, QT_TRANSLATE_NOOP("Classic", "Number"), {0, 100, 0.f, 1.f, 30.f}, &Ui::number),
    R::checkbox(15, QT_TRANSLATE_NOOP("Classic", "Colored"), false, &Ui::colored),
    R::slider(16, QT_TRANSLATE_NOOP("Classic", "Saturation"), {0, 100, 0.f, 100.f, 10.f}, &Ui::saturation),
    R::slider(17, QT_TRANSLATE_NOOP("Classic", "Grade"), {0, 100, 0.f, 1.f, 80.f}, &Ui::grade),
    R::slider(18, QT_TRANSLATE_NOOP("Classic", "Simplicity"), {0, 100, 1.f, 4.f, 0.f}, &Ui::simplicity),
    R::endGroup(19),
    R::notOffered(20, QT_TRANSLATE_NOOP("Classic", "Posterize Time")),
    R::startGroup(21, QT_TRANSLATE_NOOP("Classic", "PostProcessing Group")),
    R::checkbox(22, QT_TRANSLATE_NOOP("Classic", "PostProcessing"), true, &Ui::postProcessing),
    R::slider(23, QT_TRANSLATE_NOOP("Classic", "Post-Blur"), {5, 50, 5.f, 50.f, 21.f}, &Ui::postBlur),
    R::slider(24, QT_TRANSLATE_NOOP("Classic", "Post-Noise"), {0, 50, 0.f, 50.f, 11.f}, &Ui::postNoise),
    R::slider(25, QT_TRANSLATE_NOOP("Classic", "Post-Contrast"), {0, 100, 0.f, 1.f, 10.f}, &Ui::postContrast),
    R::endGroup(26),
    R::presetChooser(kPresetId, QT_TRANSLATE_NOOP("Preset", "Preset")),
};

// The order a chosen preset's values are forced in: the block's field order with the
// simplicity first.
constexpr std::array<int32_t, 19> kForceOrder{18, 7, 8, 10, 9, 11, 12, 13, 15, 16,
                                              14, 17, 2, 3, 4, 22, 23, 24, 25};

constexpr Params::ParamTable<Ui> kTable{"Classic", kRows, kPresetId, kForceOrder};

} // namespace

const Params::ParamTable<GrafelClassic_paramsUi>& paramTable()
{
    return kTable;
}

QString paramLabel(int32_t id)
{
    return Params::paramLabel(kTable, id);
}

Params::ParamRange paramRange(int32_t id)
{
    return Params::paramRange(kTable, id);
}

GrafelClassic_paramsUi readParamsUi(const Params::Tree& values)
{
    return Params::readParamsUi(kTable, values);
}

bool equalParamsUi(const GrafelClassic_paramsUi& a, const GrafelClassic_paramsUi& b)
{
    return a == b;
}

void applyPresetParam(GrafelClassic_paramsUi& variant, int32_t id, const QString& valueText)
{
    Params::applyPresetParam(kTable, variant, id, valueText);
}

} // namespace Pelqa::Classic
