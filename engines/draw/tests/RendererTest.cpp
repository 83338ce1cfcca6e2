#include "engines/draw/DrawEdition.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

using namespace DrawTest;
constexpr auto renderParams = &Pelqa::Draw::Core::renderParams;

namespace {

GrafelDraw_paramsUi customBlock()
{
    GrafelDraw_paramsUi ui;
    ui.refine = 33;
    ui.numStrokes = 150;
    ui.blackWhite = false;
    return ui;
}

} // namespace

TEST(DrawRenderer, DrawsWithTheChosenPresetsVariantOrTheValuesText)
{
    const GrafelDraw_paramsUi custom = customBlock();
    const int32_t natural = presetValue("PELQA Natural [B&W]");
    auto tree = [&](int32_t p) { return Pelqa::VRPC::deserialize(valuesText(custom, p)); };
    struct Case {
        const char* what;
        int32_t p, width, height, hostKind;
        GrafelDraw_paramsUi expected;
    };
    const Case cases[] = {
        {"preset 0", 0, 1920, 1080, 0, custom},
        {"custom", 1, 1920, 1080, 0, custom},
        {"beyond the list", 999, 1920, 1080, 0, custom},
        {"natural SD", natural, 1279, 720, 0, variantOf("PELQA Natural [B&W]", 2)},
        {"natural HD", natural, 1920, 1080, 0, variantOf("PELQA Natural [B&W]", 1)},
        {"natural 4K", natural, 720, 2048, 0, variantOf("PELQA Natural [B&W]", 0)},
        {"host applies presets itself", natural, 1920, 1080, 1, custom},
    };
    for (const Case& c : cases)
        EXPECT_EQ(renderParams(tree(c.p), c.width, c.height, c.hostKind), c.expected) << c.what;
}
