#include "ClassicTestSupport.h"

#include "engines/common/params/tests/BuiltinPresetsTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

using namespace ClassicTest;
using Pelqa::Classic::presetList;

namespace {

std::vector<Pelqa::Params::PresetElement> builtinElements()
{
    return Pelqa::ParamsTest::builtinElements(Pelqa::Classic::kBuiltinPresetPath);
}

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

TEST(ClassicBuiltinPresets, FileHoldsEveryNameInThreeSizesAndOneRepeat)
{
    const auto elements = builtinElements();
    ASSERT_EQ(elements.size(), 97u);
    std::vector<std::string> order;
    std::map<std::string, std::multiset<int32_t>> variants;
    for (const auto& element : elements) {
        if (order.empty() || order.back() != element.name)
            order.push_back(element.name);
        variants[element.name].insert(element.variant);
        // The 18 values of ids 1..26 but 20 and 23, and the Post-Blur under -1, which no row
        // of the table takes.
        EXPECT_EQ(element.values.size(), 19u) << element.name;
        std::set<int32_t> ids;
        for (const auto& [id, text] : element.values)
            ids.insert(id);
        EXPECT_EQ(ids, (std::set<int32_t>{-1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 22, 24, 25}))
            << element.name;
    }
    EXPECT_EQ(order, std::vector<std::string>(std::begin(kNames), std::end(kNames)));
    for (const auto& [name, classes] : variants) {
        const std::multiset<int32_t> want = name == "PELQA Blurred Vision [Color]"
                                                ? std::multiset<int32_t>{0, 1, 2, 2}
                                                : std::multiset<int32_t>{0, 1, 2};
        EXPECT_EQ(classes, want) << name;
    }

    const auto& list = presetList();
    ASSERT_EQ(list.size(), 33u);
    EXPECT_EQ(list[0].name, "Default");
    for (size_t k = 2; k < list.size(); ++k)
        EXPECT_LT(list[k - 1].name, list[k].name);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(list[0].variants[c], GrafelClassic_paramsUi{});
}

TEST(ClassicBuiltinPresets, AcademicRowsAsGiven)
{
    const std::vector<int32_t> k4{45, 14, 10, 55, 70, 35, 25, 0, 10, 65, 90, 57, 1, 4, 1, 1, 21, 14, 20};
    const std::vector<int32_t> hd{45, 15, 10, 50, 60, 40, 25, 0, 10, 60, 90, 12, 1, 4, 1, 1, 21, 8, 20};
    const std::vector<int32_t> sd{45, 12, 10, 50, 55, 55, 25, 0, 10, 75, 90, 0, 1, 4, 1, 1, 21, 4, 10};
    EXPECT_EQ(fieldsOf(variantOf("PELQA Academic [B&W]", 0)), k4);
    EXPECT_EQ(fieldsOf(variantOf("PELQA Academic [B&W]", 1)), hd);
    EXPECT_EQ(fieldsOf(variantOf("PELQA Academic [B&W]", 2)), sd);
    // The colour twin differs in "Colored" only.
    std::vector<int32_t> colour = k4;
    colour[7] = 1;
    EXPECT_EQ(fieldsOf(variantOf("PELQA Academic [Color]", 0)), colour);
}

TEST(ClassicBuiltinPresets, TwinsDifferInColourOnlyAndEveryLookIsItsOwn)
{
    const auto& list = presetList();
    for (size_t k = 1; k + 1 < list.size(); k += 2) {
        const auto& bw = list[k];
        const auto& colour = list[k + 1];
        ASSERT_EQ(bw.name.substr(0, bw.name.size() - 5), colour.name.substr(0, colour.name.size() - 7));
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(bw.name + " class " + std::to_string(c));
            EXPECT_FALSE(bw.variants[c].colored);
            // Every preset keeps the default Post-Blur: the file writes it where it is not read.
            EXPECT_EQ(bw.variants[c].postBlur, 21);
            EXPECT_EQ(colour.variants[c].postBlur, 21);
            if (colour.name == "PELQA Blurred Vision [Color]" && c == 2) {
                // The repeated SD element is read last and wins: uncoloured, with values of its own.
                EXPECT_FALSE(colour.variants[c].colored);
                EXPECT_NE(colour.variants[c], bw.variants[c]);
                continue;
            }
            EXPECT_TRUE(colour.variants[c].colored);
            GrafelClassic_paramsUi uncoloured = colour.variants[c];
            uncoloured.colored = false;
            EXPECT_EQ(uncoloured, bw.variants[c]);
        }
    }
    // No two presets share a variant, so an edit re-selects one preset unambiguously.
    for (int c = 0; c < 3; ++c) {
        std::set<std::vector<int32_t>> seen;
        for (const auto& preset : list)
            EXPECT_TRUE(seen.insert(fieldsOf(preset.variants[c])).second) << preset.name << " class " << c;
    }
    // And every value lies inside its range.
    for (const auto& preset : list)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(Pelqa::Params::clampParamsUi(Pelqa::Classic::paramTable(), preset.variants[c]), preset.variants[c])
                << preset.name;
}

// The first user of the list may be a render thread racing the receiver thread.
TEST(ClassicBuiltinPresets, FirstLoadFromManyThreadsAtOnce)
{
    std::vector<const void*> seen(8);
    std::vector<std::thread> threads;
    for (size_t k = 0; k < seen.size(); ++k)
        threads.emplace_back([&seen, k] { seen[k] = &presetList(); });
    for (std::thread& t : threads)
        t.join();
    for (const void* p : seen)
        EXPECT_EQ(p, &presetList());
    EXPECT_EQ(presetList().size(), 33u);
}
