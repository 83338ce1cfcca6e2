// Draws real pictures at 1280x720, 1920x1080 and 3840x2160 with the default values and three
// built-in presets, with one worker and with all workers, and prints milliseconds per frame,
// the speed-up and the peak memory. Set PELQA_CLASSIC_TIMING=1 to see where the time goes (one
// line per frame on standard error).
//
// The worker count is fixed when the pool starts, so every configuration runs in a child
// process of this program with PELQA_WORKERS set; that also gives each its own peak memory.
//
//   pelqa_classic_filter_bench [--frames N] [--sizes 720,1080,2160] [--looks all] [--out DIR]
//   pelqa_classic_filter_bench --hashes [--sizes 720,1080,2160] [--looks all]
//   pelqa_classic_filter_bench --range-ends [--size 640x427] [--workers 4]
//   pelqa_classic_filter_bench --values 8=0,12=0,13=1,14=100 [--size 640x427] [--workers 4] [--out DIR]
// --looks all draws every built-in look instead of the four below. --out writes each drawn
// picture as a PNG. --hashes draws every picture with every preset (the grain's seed is fixed)
// and prints a hash of each drawing: the list must not change when only the speed of the engine
// is meant to, and it is the same with any number of workers. --range-ends searches the ends of the value ranges for slow frames;
// --values times one choice of values (ids of the parameter table) against the defaults.

#include "engines/classic/ClassicCalc.h"
#include "engines/classic/ClassicEdition.h"
#include "engines/classic/ClassicParams.h"
#include "engines/classic/filter/FilterClassic.h"
#include "engines/common/bench/FilterBench.h"
#include "engines/common/params/ResolutionClass.h"

int main(int argc, char** argv)
{
    using namespace Pelqa;
    Bench::FilterBenchEngine engine;
    engine.filterName = "FilterClassic";
    // "Default" and three looks that stress different stages: dense B&W hatching with edges,
    // colour with saturation, and dark, wide charcoal strokes.
    engine.presets = {"Default", "PELQA Academic [B&W]", "PELQA Aquarelle Pencils [Color]",
                      "PELQA Charcoal Drawing [B&W]"};
    engine.presetColumn = 32;
    auto const draw = [](Bench::FrameSize size, Classic::GrafelClassic_paramsUi const& ui) -> Bench::DrawFrame {
        Classic::ClassicFrame const f = Classic::makeParamsCalc(ui, size.width, size.height, {}, {});
        return [size, f](unsigned char const* src, unsigned char* dst) {
            int const stride = size.width * 4;
            FilterClassic({size.width, size.height}, 0, src, stride, dst, stride, 0, f.calc, f.scale, f.step);
        };
    };
    engine.prepare = [draw](Bench::FrameSize size, char const* preset) -> Bench::DrawFrame {
        auto const* ui = Bench::presetVariant(Classic::Core::presetList(), preset,
                                              Params::resolutionClass(size.width, size.height));
        return ui ? draw(size, *ui) : Bench::DrawFrame{};
    };
    engine.looks = Bench::presetNames(Classic::Core::presetList());
    engine.knobs = Bench::rangeKnobs(Classic::paramTable());
    engine.prepareValues = [draw](Bench::FrameSize size, Bench::ValueChoice const& choice) {
        return draw(size, Bench::chosenValues(Classic::paramTable(), choice));
    };
    return Bench::runFilterBench(argc, argv, engine);
}
