// What only the Esquisse preset file and its reading have; the checks every edition's presets
// share run in engines/tests.

#include "DrawTestSupport.h"

#include "engines/common/params/tests/BuiltinPresetsTestSupport.h"

#include <gtest/gtest.h>

using namespace DrawTest;
using Pelqa::Draw::Core;

TEST(DrawBuiltinPresets, FileNamesOnlyLabelledIdsAndSortsItsNames)
{
    for (const auto& element : Pelqa::ParamsTest::builtinElements(Pelqa::Draw::edition.presetFile))
        for (const auto& [id, text] : element.values)
            EXPECT_FALSE(Pelqa::Draw::paramLabel(id).isEmpty()) << element.name << " id " << id;
    const auto& list = Core::presetList();
    ASSERT_EQ(list.size(), 21u);
    EXPECT_EQ(list[1].name, "PELQA Accents [B&W]");
    EXPECT_EQ(list[20].name, "PELQA Natural [Color]");
}

TEST(DrawBuiltinPresets, PresetFileValuesReadAsTheFileFormatSays)
{
    // "50." is 50, "0.5" rounds away from zero, a text that is no number is 0; only "true"
    // switches on.
    GrafelDraw_paramsUi ui;
    Pelqa::Draw::applyPresetParam(ui, 2, "50.");
    Pelqa::Draw::applyPresetParam(ui, 6, "0.5");
    Pelqa::Draw::applyPresetParam(ui, 9, "many");
    Pelqa::Draw::applyPresetParam(ui, 5, "True");
    Pelqa::Draw::applyPresetParam(ui, 23, "true");
    Pelqa::Draw::applyPresetParam(ui, 1, "7");    // a group: ignored
    Pelqa::Draw::applyPresetParam(ui, 28, "7");   // the chooser: ignored
    EXPECT_EQ(ui.refine, 50);
    EXPECT_EQ(ui.width, 1);
    EXPECT_EQ(ui.simpleLoD, 0);
    EXPECT_FALSE(ui.blackWhite);
    EXPECT_TRUE(ui.postProcessing);
    GrafelDraw_paramsUi expected;
    expected.refine = 50;
    expected.width = 1;
    expected.simpleLoD = 0;
    expected.blackWhite = false;
    EXPECT_EQ(ui, expected);
}
