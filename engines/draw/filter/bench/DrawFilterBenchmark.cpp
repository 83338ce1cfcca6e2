// Draws real pictures at 1280x720, 1920x1080 and 3840x2160 with the Draw engine, with the default
// values and three built-in presets, with one worker and with all workers, and prints milliseconds per frame,
// the speed-up and the peak memory.
//
// The worker count is fixed when the pool starts, so every configuration runs in a child
// process of this program with PELQA_WORKERS set; that also gives each its own peak memory.
//
//   pelqa_draw_filter_bench [--frames N] [--sizes 720,1080,2160] [--looks all] [--out DIR]
//   pelqa_draw_filter_bench --hashes [--sizes 720,1080,2160] [--looks all]
//   pelqa_draw_filter_bench --range-ends [--size 640x427] [--workers 4]
//   pelqa_draw_filter_bench --values 9=100,14=100 [--size 640x427] [--workers 4] [--out DIR]
// --looks all draws every built-in look instead of the four below. --out writes each drawn
// picture as a PNG. --hashes draws every picture with every preset with a fixed noise seed and
// prints a hash of each drawing (the same with any number of workers): the list must not change
// when only the speed of the engine is meant to. --range-ends searches the ends of the value ranges for slow frames;
// --values times one choice of values (ids of the parameter table) against the defaults.
// PELQA_DRAW_TIMING=1 adds the per-stage timing line of every frame on standard error.

#include "engines/draw/DrawCalc.h"
#include "engines/draw/DrawEdition.h"
#include "engines/draw/DrawParams.h"
#include "engines/draw/filter/FilterDraw.h"
#include "engines/common/bench/FilterBench.h"
#include "engines/common/params/ResolutionClass.h"

int main(int argc, char** argv)
{
    using namespace Pelqa;
    Bench::FilterBenchEngine engine;
    engine.filterName = "FilterDraw";
    // "Default" and three looks that stress different stages: many thin strokes, colour output with
    // many shading strokes, and wide strokes without post-processing.
    engine.presets = {"Default", "PELQA Grafelbook [B&W]", "PELQA Natural [Color]", "PELQA Ink brush [B&W]"};
    auto const draw = [](Bench::FrameSize size, Draw::GrafelDraw_paramsUi const& ui) -> Bench::DrawFrame {
        GrafelDraw_paramsCalc const calc = Draw::makeParamsCalc(ui);
        return [size, calc](unsigned char const* src, unsigned char* dst) {
            int const stride = size.width * 4;
            FilterDraw({size.width, size.height}, src, stride, dst, stride, calc);
        };
    };
    engine.prepare = [draw](Bench::FrameSize size, char const* preset) -> Bench::DrawFrame {
        auto const* ui = Bench::presetVariant(Draw::Core::presetList(), preset,
                                              Params::resolutionClass(size.width, size.height));
        return ui ? draw(size, *ui) : Bench::DrawFrame{};
    };
    engine.looks = Bench::presetNames(Draw::Core::presetList());
    engine.knobs = Bench::rangeKnobs(Draw::paramTable());
    engine.prepareValues = [draw](Bench::FrameSize size, Bench::ValueChoice const& choice) {
        return draw(size, Bench::chosenValues(Draw::paramTable(), choice));
    };
    return Bench::runFilterBench(argc, argv, engine);
}
