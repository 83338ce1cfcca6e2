// What only the Classic preset file has; the checks every edition's presets share run in
// engines/tests.

#include "ClassicTestSupport.h"

#include "engines/common/params/tests/BuiltinPresetsTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace ClassicTest;
using Pelqa::Classic::Core;

namespace {

const char* const kNames[] = {
    "PELQA Academic [B&W]", "PELQA Academic [Color]", "PELQA Dynamic [B&W]", "PELQA Dynamic [Color]",
    "PELQA Graphite [B&W]", "PELQA Graphite [Color]", "PELQA Harmony [B&W]", "PELQA Harmony [Color]",
    "PELQA Long Strokes [B&W]", "PELQA Long Strokes [Color]", "PELQA Smoke Screen [B&W]",
    "PELQA Smoke Screen [Color]", "PELQA Soft Lines [B&W]", "PELQA Soft Lines [Color]",
    "PELQA Aquarelle Pencils [B&W]", "PELQA Aquarelle Pencils [Color]", "PELQA Blurred Vision [B&W]",
    "PELQA Blurred Vision [Color]", "PELQA Charcoal Drawing [B&W]", "PELQA Charcoal Drawing [Color]",
    "PELQA Hard Pencils [B&W]", "PELQA Hard Pencils [Color]", "PELQA Intense [B&W]", "PELQA Intense [Color]",
    "PELQA Rough Draft [B&W]", "PELQA Rough Draft [Color]", "PELQA Scrawls [B&W]", "PELQA Scrawls [Color]",
    "PELQA Twisted Lines [B&W]", "PELQA Twisted Lines [Color]", "PELQA White Key [B&W]", "PELQA White Key [Color]",
};

} // namespace

TEST(ClassicBuiltinPresets, FileListsTheStylesInOrderWithTheirIds)
{
    const auto elements = Pelqa::ParamsTest::builtinElements(Pelqa::Classic::edition.presetFile);
    std::vector<std::string> order;
    for (const auto& element : elements) {
        if (order.empty() || order.back() != element.name)
            order.push_back(element.name);
        // The 18 values of ids 1..26 but 20 and 23, and the Post-Blur under -1, which no row
        // of the table takes.
        std::set<int32_t> ids;
        for (const auto& [id, text] : element.values)
            ids.insert(id);
        EXPECT_EQ(ids, (std::set<int32_t>{-1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 22, 24, 25}))
            << element.name;
    }
    EXPECT_EQ(order, std::vector<std::string>(std::begin(kNames), std::end(kNames)));
}

// Every preset keeps the default Post-Blur: the file writes it where it is not read.
TEST(ClassicBuiltinPresets, PostBlurStaysAtItsDefault)
{
    for (const auto& preset : Core::presetList())
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(preset.variants[size_t(c)].postBlur, 21) << preset.name << " class " << c;
}
