// ofx-render, ae-render and child-render given pictures that would take far more to read than
// their size says (compressed documents, text and embedded pictures that inflate to gigabytes,
// style rules matched against every element), or that cannot be read (a header larger than any
// frame, a folder, a file that ends early): each is refused before anything is drawn, within
// seconds and a few hundred megabytes, with one line naming the file and the reason. One table,
// a row per tool and case.

#include "plugins/testsupport/ToolCommands.h"
#include "tools/picturefiles/tests/TestFiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Pelqa::PictureTest;
using Pelqa::PluginTest::Tool;
using Pelqa::PluginTest::toolCommandLine;

struct RefusedCase {
    std::string name;
    Tool tool;
    std::string file;
    // The file's bytes; none for a folder.
    std::string bytes;
    // What the one line says once the tool has named itself.
    std::string said;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedPicture : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPicture, BeforeDrawingWithItsNameAndReason)
{
    const RefusedCase& c = GetParam();
    Scratch scratch;
    const std::string picture = scratch / c.file;
    if (c.bytes.empty())
        fs::create_directory(picture);
    else
        writeFile(picture, c.bytes);
    const ToolRun r = run(toolCommandLine(c.tool, picture, scratch / "out.png"));
    EXPECT_EQ(r.code, 1) << r.out;
    std::string said = c.said;
    said.replace(said.find("PATH"), 4, picture);
    EXPECT_NE(r.out.find(std::string(Pelqa::PluginTest::toolName(c.tool)) + ": " + said), std::string::npos)
        << r.out;
    EXPECT_LT(r.peakMiB, 500) << r.out;
    EXPECT_LT(r.seconds, secondsAllowed()) << r.out;
    EXPECT_FALSE(fs::exists(scratch / "out.png"));
}

const char kSvgStart[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "width=\"64\" height=\"64\">";

std::string bmpHeader(uint32_t width, uint32_t height)
{
    std::string file = "BM";
    le32(file, 14 + 40 + 16);
    le32(file, 0);
    le32(file, 14 + 40);
    le32(file, 40);
    le32(file, width);
    le32(file, height);
    le16(file, 1);
    le16(file, 24);
    file.append(24, '\0');
    return file + std::string(16, '\0');
}

// The first half of a picture of noise in format: the rest of its rows never come.
std::string firstHalf(const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(noise(256, 256));
    return bytes.left(bytes.size() / 2).toStdString();
}

std::vector<RefusedCase> refusedCases()
{
    // A megabyte that inflates to a gibibyte of blanks inside an SVG element.
    const std::string svgzBomb = gzipOf(kSvgStart, ' ', uint64_t(1) << 30);
    // Half a megabyte of SVG embedding a PNG of 10000 x 10000 zero pixels (400 MB decoded).
    const std::string embeddedPng = std::string(kSvgStart) +
        "<image width=\"64\" height=\"64\" xlink:href=\"data:image/png;base64," +
        QByteArray::fromStdString(pngOf(10000, 10000, true)).toBase64().toStdString() + "\"/></svg>";
    // Twenty zTXt chunks that inflate to 7.9 MB each, just under libpng's limit of a chunk.
    std::string texts;
    for (int i = 0; i < 20; ++i)
        texts += pngChunk("zTXt",
                          "Comment" + std::string(1, '\0') + std::string(1, '\0') + zlibOf({}, 'a', 7900000));
    // Ten thousand style selectors and twenty thousand shapes in less than a megabyte: every
    // selector is matched against every shape (twenty seconds).
    std::string styled = std::string(kSvgStart) + "<style>";
    for (int i = 0; i < 10000; ++i)
        styled += ".c" + std::to_string(i) + "{fill:red}";
    styled += "</style>";
    for (int i = 0; i < 20000; ++i)
        styled += "<rect class=\"q\" width=\"1\" height=\"1\"/>";
    styled += "</svg>";
    const std::string gif = gifOf(200, 100);
    const std::string xpm =
        "/* XPM */\nstatic char *x[] = {\n\"100000 100000 1 1\",\n\"a c #000000\",\n\"aaaa\"\n};\n";

    std::vector<RefusedCase> cases;
    for (const auto& [tool, name] :
         {std::pair{Tool::OfxRender, std::string("ofx")}, std::pair{Tool::AeRender, std::string("ae")},
          std::pair{Tool::ChildRender, std::string("child")}}) {
        const std::string large = "the picture PATH (100000x100000) is larger than one frame can be";
        cases.push_back(
            {name + "_svgz_bomb", tool, "bomb.svgz", svgzBomb,
             "cannot read the picture PATH: it is compressed with gzip and inflates to more than"});
        cases.push_back(
            {name + "_svgz_bomb_named_png", tool, "bomb.png", svgzBomb,
             "cannot read the picture PATH: it is compressed with gzip and inflates to more than"});
        cases.push_back(
            {name + "_svg_embedding_a_png_of_zeros", tool, "embedding.svg", embeddedPng,
             "the picture PATH (embedded picture 1) (10000x10000) is larger than one frame can be"});
        cases.push_back({name + "_png_text_bomb", tool, "text.png", pngOf(4, 4, true, texts),
                         "cannot read the picture PATH: its text and colour profiles take more than"});
        cases.push_back(
            {name + "_svg_style_matches", tool, "styled.svg", styled,
             "cannot read the picture PATH: its 10000 style selectors would each be matched against"});
        cases.push_back({name + "_huge_bmp_header", tool, "huge.bmp", bmpHeader(100000, 100000), large});
        cases.push_back({name + "_huge_ppm_header", tool, "huge.ppm",
                         "P6\n100000 100000\n255\n" + std::string(64, '\0'), large});
        cases.push_back({name + "_huge_xpm_header", tool, "huge.xpm", xpm, large});
        cases.push_back(
            {name + "_folder", tool, "pictures", "", "cannot read the picture PATH: it is a folder"});
        cases.push_back({name + "_jpeg_cut_short", tool, "cut.jpg", firstHalf("jpeg"),
                         "cannot read the picture PATH: it ends before the picture does"});
        cases.push_back({name + "_bmp_cut_short", tool, "cut.bmp", firstHalf("bmp"),
                         "cannot read the picture PATH: it ends after"});
        cases.push_back({name + "_gif_cut_short", tool, "cut.gif", gif.substr(0, gif.size() / 2),
                         "cannot read the picture PATH: its picture's data ends before the picture does"});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedPicture, testing::ValuesIn(refusedCases()),
                         [](const testing::TestParamInfo<RefusedCase>& row) { return row.param.name; });

} // namespace
