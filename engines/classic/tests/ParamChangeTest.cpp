#include "engines/classic/ClassicHandlers.h"

#include "ClassicTestSupport.h"

#include <gtest/gtest.h>

using namespace ClassicTest;
using Pelqa::Classic::onParamChanged;

namespace {

const std::string kAcademic = "PELQA Academic [B&W]";

// The forced answer for a block: the simplicity first, then the block's own field order.
std::string forcedAnswer(const GrafelClassic_paramsUi& ui)
{
    std::vector<ParamRow> rows{rowOf(18)};
    for (int32_t id : kFieldOrder)
        if (id != 18)
            rows.push_back(rowOf(id));
    return Pelqa::ParamsTest::forcedAnswer(ui, rows);
}

std::string presetAnswer(int32_t p)
{
    return Pelqa::ParamsTest::presetAnswer(27, p);
}

} // namespace

TEST(ClassicParamChange, ChosenPresetForcesTheVariantInTheEnginesOrder)
{
    const int32_t p = presetValue(kAcademic);
    for (int32_t cls : {0, 1, 2})
        EXPECT_EQ(onParamChanged(27, valuesText(GrafelClassic_paramsUi{}, p), cls),
                  forcedAnswer(variantOf(kAcademic, cls)));
    // The order, spelled out once: 18, 7, 8, 10, 9, ...
    const std::string answer = onParamChanged(27, valuesText({}, p), 1);
    EXPECT_EQ(answer.substr(0, 48), "param\n{\n    id 18\n    value 12\n    force true\n}\n");
    EXPECT_LT(answer.find("id 10\n"), answer.find("id 9\n"));
    EXPECT_LT(answer.find("id 16\n"), answer.find("id 14\n"));
    EXPECT_EQ(answer.find("id 20\n"), std::string::npos);
    EXPECT_EQ(answer.find("id 27\n"), std::string::npos);
}

TEST(ClassicParamChange, DefaultOnHdThenEditsReselectOrFallBackToCustom)
{
    // "Default" (2) on a 1280 x 720 frame forces the default values.
    EXPECT_EQ(onParamChanged(27, valuesText({}, 2), 1), forcedAnswer(GrafelClassic_paramsUi{}));

    const int32_t academic = presetValue(kAcademic);
    const GrafelClassic_paramsUi hd = variantOf(kAcademic, 1);
    GrafelClassic_paramsUi lighter;
    lighter.lightness += 1;
    GrafelClassic_paramsUi academicEdited = hd;
    academicEdited.lightness = hd.lightness + 1;
    struct Case {
        const char* what;
        int32_t id;
        GrafelClassic_paramsUi values;
        int32_t p;
        std::string answer;
    };
    const Case cases[] = {
        {"lightness edited away from Default", 8, lighter, 2, presetAnswer(1)},
        {"lightness edited back to Default while Custom shows", 8, GrafelClassic_paramsUi{}, 1, presetAnswer(2)},
        {"values still Default", 8, GrafelClassic_paramsUi{}, 2, ""},
        {"edit into a preset's values while Default shows", 8, hd, 2, presetAnswer(academic)},
        {"edit breaking the shown preset", 8, academicEdited, academic, presetAnswer(1)},
        {"Custom picked while the values match a preset", 27, hd, 1, presetAnswer(academic)},
        {"edit matching nothing while Custom shows", 8, lighter, 1, ""},
        {"chooser at 0", 8, lighter, 0, ""},
        {"preset value beyond the list", 8, lighter, 99, ""},
        {"preset value beyond the list chosen", 27, hd, 99, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(onParamChanged(c.id, valuesText(c.values, c.p), 1), c.answer);
    }
}

TEST(ClassicParamChange, UnreadableValuesAnswerNothing)
{
    EXPECT_EQ(onParamChanged(8, "param\n{\n    id 8\n", 1), "");
    EXPECT_EQ(onParamChanged(27, "", 0), "");
}
