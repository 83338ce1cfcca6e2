// ofx-render, ae-render and child-render given SVG documents with text, in any script: the text
// is drawn with the fonts the machine has (glyphs it has none for as boxes), so that the drawing
// differs from the same document's without its text. One table, a row per tool and case.

#include "plugins/testsupport/ToolCommands.h"
#include "tools/picturefiles/tests/TestFiles.h"
#include "tools/picturefiles/tests/ToolRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Pelqa::PictureTest;
using Pelqa::PluginTest::Tool;
using Pelqa::PluginTest::toolCommandLine;

struct TextCase {
    std::string name;
    // The text elements.
    std::string text;
    Tool tool = Tool::OfxRender;
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string document(const std::string& text)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
           "<rect width=\"100\" height=\"100\" fill=\"white\"/>" +
        text + "</svg>";
}

class SvgText : public testing::TestWithParam<TextCase> {};

TEST_P(SvgText, IsDrawn)
{
    const TextCase& c = GetParam();
    Scratch scratch;
    writeFile(scratch / "text.svg", document(c.text));
    writeFile(scratch / "plain.svg", document({}));
    const ToolRun withText = run(toolCommandLine(c.tool, scratch / "text.svg", scratch / "text.png"));
    ASSERT_EQ(withText.code, 0) << withText.out;
    const ToolRun plain = run(toolCommandLine(c.tool, scratch / "plain.svg", scratch / "plain.png"));
    ASSERT_EQ(plain.code, 0) << plain.out;
    EXPECT_NE(fileBytes(scratch / "text.png"), fileBytes(scratch / "plain.png"));
}

std::vector<TextCase> textCases()
{
    return perTool<TextCase>({
        {"latin", "<text x=\"10\" y=\"50\">Hello</text>"},
        {"chinese_and_arabic",
         "<text x=\"10\" y=\"30\" font-size=\"20\">\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c</text>"
         "<text x=\"10\" y=\"70\" font-size=\"20\">\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7</text>"},
    });
}

INSTANTIATE_TEST_SUITE_P(Rows, SvgText, testing::ValuesIn(textCases()), rowName<TextCase>);

} // namespace
