// Draws real pictures at 1280x720, 1920x1080 and 3840x2160 with the default values and three
// built-in presets, with one worker and with all workers, and prints milliseconds per frame,
// the speed-up and the peak memory.
//
// The worker count is fixed when the pool starts, so every configuration runs in a child
// process of this program with PELQA_WORKERS set; that also gives each its own peak memory.
//
//   pelqa_artistic_filter_bench [--frames N] [--sizes 720,1080,2160] [--presets 0,1,2,3] [--out DIR]
//   pelqa_artistic_filter_bench --hashes [--sizes 720,1080,2160] [--looks all]
//   pelqa_artistic_filter_bench --range-ends [--size 640x427] [--workers 4]
//   pelqa_artistic_filter_bench --values id=v,id=v [--size 640x427] [--workers 4] [--out DIR]
// --presets picks presets by their number in the list below (0 is the default look).
// --out writes each drawn picture as a PNG. --hashes draws every picture with every preset and
// prints a hash of each drawing (the same with any number of workers, on any machine): the list
// must not change when only the speed of the engine is meant to.

#include "engines/artistic/ArtisticCalc.h"
#include "engines/artistic/ArtisticEdition.h"
#include "engines/artistic/ArtisticParams.h"
#include "engines/artistic/filter/FilterArtistic.h"
#include "engines/common/bench/FilterBench.h"
#include "engines/common/params/ResolutionClass.h"

int main(int argc, char** argv)
{
    using namespace Pelqa;
    Bench::FilterBenchEngine engine;
    engine.filterName = "FilterArtistic";
    // "Default" and three looks that stress different stages: dense B&W hatching, colour with
    // post-processing, and long charcoal strokes.
    engine.presets = {"Default", "PELQA Grafelbook [B&W]", "PELQA Natural [Color]", "PELQA Charcoal [Color]"};
    engine.presetOption = true;
    auto const draw = [](Bench::FrameSize size, Artistic::GrafelArtistic_paramsUi const& ui) -> Bench::DrawFrame {
        GrafelArtistic_paramsCalc const calc = Artistic::makeParamsCalc(ui, size.width, size.height, {}, {});
        return [size, calc](unsigned char const* src, unsigned char* dst) {
            int const stride = size.width * 4;
            FilterArtistic({size.width, size.height}, src, stride, dst, stride, 0, calc);
        };
    };
    engine.prepare = [draw](Bench::FrameSize size, char const* preset) -> Bench::DrawFrame {
        auto const* ui = Bench::presetVariant(Artistic::Core::presetList(), preset,
                                              Params::resolutionClass(size.width, size.height));
        return ui ? draw(size, *ui) : Bench::DrawFrame{};
    };
    engine.looks = Bench::presetNames(Artistic::Core::presetList());
    engine.knobs = Bench::rangeKnobs(Artistic::paramTable());
    engine.prepareValues = [draw](Bench::FrameSize size, Bench::ValueChoice const& choice) {
        return draw(size, Bench::chosenValues(Artistic::paramTable(), choice));
    };
    return Bench::runFilterBench(argc, argv, engine);
}
