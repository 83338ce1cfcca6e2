// ofx-render, ae-render and child-render given pictures that would take far more to read than
// their size says (compressed documents, text, entities and embedded pictures that inflate to
// gigabytes, entities referenced over and over, attribute defaults given to every element, style
// rules matched against every element, a JPEG of endless scans, an SVG document that names
// itself), or that cannot be read (a header larger than any frame or than its reader
// takes, a folder, a file that ends early): each is refused before anything is drawn, within
// seconds and a few hundred megabytes, with one line naming the file and the reason. One table,
// a row per tool and case.

#include "plugins/testsupport/ToolCommands.h"
#include "tools/picturefiles/tests/TestFiles.h"
#include "tools/picturefiles/tests/ToolRows.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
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
    std::string file;
    // The file's bytes; none for a folder.
    std::string bytes;
    // What the one line says once the tool has named itself; FOLDER stands for the folder of
    // the files.
    std::string said;
    Tool tool = Tool::OfxRender;
    // Another file beside it, and its bytes.
    std::string besideFile = {};
    std::string besideBytes = {};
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
    if (!c.besideFile.empty())
        writeFile(scratch / c.besideFile, c.besideBytes);
    const ToolRun r = run(toolCommandLine(c.tool, picture, scratch / "out.png"));
    EXPECT_EQ(r.code, 1) << r.out;
    std::string said = c.said;
    said.replace(said.find("PATH"), 4, picture);
    if (const size_t folder = said.find("FOLDER"); folder != std::string::npos)
        said.replace(folder, 6, scratch.path().string());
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

// A document naming a picture in an image element.
std::string naming(const std::string& file)
{
    return std::string(kSvgStart) + "<image width=\"32\" height=\"32\" xlink:href=\"" + file + "\"/></svg>";
}

// Entities of ten times the one before, nine deep: three billion characters from one.
std::string laughs(int deep = 9)
{
    std::string document = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a0 \"lol\">";
    for (int i = 1; i <= deep; ++i) {
        document += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            document += "&a" + std::to_string(i - 1) + ";";
        document += "\">";
    }
    return document + "]>" + kSvgStart + "<text x=\"1\" y=\"20\">&a" + std::to_string(deep) + ";</text></svg>";
}

// An entity of 4,000 characters, within what the reader expands one to, referenced uses times in
// a text or in attribute values.
std::string repeated(int uses, bool inAttributes)
{
    std::string references;
    for (int i = 0; i < uses; ++i)
        references += "&e;";
    return "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY e \"" + std::string(4000, 'a') + "\">]>" + kSvgStart +
        (inAttributes ? "<rect width=\"1\" height=\"1\" class=\"" + references + "\"/>"
                      : "<text x=\"1\" y=\"20\">" + references + "</text>") +
        "</svg>";
}

// What repeated expands to.
std::string repeatedCharacters(int uses, bool inAttributes)
{
    return std::to_string(repeated(uses, inAttributes).size() + uses * (4000 - 3));
}

// A default of 4,000 characters for the class of every g element, given to uses empty elements:
// declared through an entity, or written out in a document without an XML declaration whose type
// declaration holds a comment (which the reader reports before the declaration).
std::string defaulted(int uses, bool throughEntity)
{
    const std::string value(4000, 'a');
    std::string elements;
    for (int i = 0; i < uses; ++i)
        elements += "<g/>";
    return (throughEntity ? "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY e \"" + value +
                    "\"><!ATTLIST g class CDATA \"&e;\">"
                          : "<!DOCTYPE svg [<!-- every g --><!ATTLIST g class CDATA \"" + value + "\">") +
        "]>" + kSvgStart + elements + "</svg>";
}

// What defaulted expands to: the reference expanded where the default is declared, and the
// default once more for each element.
std::string defaultedCharacters(int uses, bool throughEntity)
{
    return std::to_string(defaulted(uses, throughEntity).size() + (throughEntity ? 4000 - 3 : 0) +
                          uses * 4000);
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

    // A JPEG of 5000 scans with a segment put in front of them.
    const std::string scans = jpegWithScans(5000);
    const auto afterStart = [&scans](const std::string& segment) {
        return scans.substr(0, 2) + segment + scans.substr(2);
    };
    const std::string large = "the picture PATH (100000x100000) is larger than one frame can be";
    const std::string xbm = "#define a_width 100000\n#define a_height 100000\nstatic char a_bits[] = {0x00};\n";
    return perTool<RefusedCase>({
        {"svgz_bomb", "bomb.svgz", svgzBomb,
         "cannot read the picture PATH: it is compressed with gzip and inflates to more than"},
        {"svgz_bomb_named_png", "bomb.png", svgzBomb,
         "cannot read the picture PATH: it is compressed with gzip and inflates to more than"},
        {"svg_embedding_a_png_of_zeros", "embedding.svg", embeddedPng,
         "the picture PATH (embedded picture 1) (10000x10000) is larger than one frame can be"},
        {"png_text_bomb", "text.png", pngOf(4, 4, true, texts),
         "cannot read the picture PATH: its text and colour profiles take more than"},
        {"svg_style_matches", "styled.svg", styled,
         "cannot read the picture PATH: its 10000 style selectors would each be matched against"},
        {"huge_bmp_header", "huge.bmp", bmpHeader(100000, 100000), large},
        {"huge_ppm_header", "huge.ppm", "P6\n100000 100000\n255\n" + std::string(64, '\0'), large},
        {"huge_xpm_header", "huge.xpm", xpm, large},
        {"folder", "pictures", "", "cannot read the picture PATH: it is a folder"},
        {"jpeg_cut_short", "cut.jpg", firstHalf("jpeg"),
         "cannot read the picture PATH: it ends before the picture does"},
        {"bmp_cut_short", "cut.bmp", firstHalf("bmp"), "cannot read the picture PATH: it ends after"},
        {"gif_cut_short", "cut.gif", gif.substr(0, gif.size() / 2),
         "cannot read the picture PATH: its picture's data ends before the picture does"},
        {"huge_xbm_header", "huge.xbm", xbm, large},
        // Within the pixels of a frame, past what its reader takes.
        {"png_taller_than_a_frame", "tall.png", pngOf(1, 40000000, false),
         "the picture PATH (1x40000000) is larger than one frame can be"},
        {"png_wider_than_its_reader_takes", "wide.png", pngOf(1000001, 1, false),
         "cannot read the picture PATH: its header claims 1000001x1 pixels, a side longer than the 1000000 "
         "the "
         "png reader takes"},
        {"ppm_wider_than_its_reader_takes", "wide.ppm", "P6\n40000 1\n255\n" + std::string(120000, '\0'),
         "cannot read the picture PATH: its header claims 40000x1 pixels, a side longer than the 32767 the "
         "ppm reader takes"},
        {"svg_entities", "laughs.svg", laughs(),
         "cannot read the picture PATH: its XML entities expand past the 4096 characters the SVG reader "
         "expands one to (one of them to 3000000000)"},
        // Six hundred million characters from half a megabyte.
        {"svg_entity_used_over_and_over", "text.svg", repeated(150000, false),
         "cannot read the picture PATH: its XML entities expand it to " + repeatedCharacters(150000, false) +
             " characters, more than its SVG markup and style sheets may take (1 MiB)"},
        {"svg_entity_in_attribute_values", "attributes.svg", repeated(1000, true),
         "cannot read the picture PATH: its XML entities expand it to " + repeatedCharacters(1000, true) +
             " characters, more than its SVG markup and style sheets may take (1 MiB)"},
        // Defaults given to elements that lack the attribute: a megabyte of them takes the SVG
        // reader most of a minute.
        {"svg_attribute_default_from_an_entity", "defaults.svg", defaulted(1000, true),
         "cannot read the picture PATH: its XML entities and attribute defaults expand it to " +
             defaultedCharacters(1000, true) +
             " characters, more than its SVG markup and style sheets may take (1 MiB)"},
        {"svg_attribute_default_written_out", "defaults.svg", defaulted(1000, false),
         "cannot read the picture PATH: its XML entities and attribute defaults expand it to " +
             defaultedCharacters(1000, false) +
             " characters, more than its SVG markup and style sheets may take (1 MiB)"},
        // Finite, past what can be counted: said so, not taken for a loop.
        {"svg_entities_past_counting", "laughs.svg", laughs(20),
         "cannot read the picture PATH: its XML entities expand past the 4096 characters the SVG reader "
         "expands one to (one of them to more than 9223372036854775807)"},
        {"jpeg_of_endless_scans", "scans.jpg", jpegWithScans(5000),
         "cannot read the picture PATH: it is a JPEG of 5000 scans, more than the 256 that are read"},
        // Segment lengths below the two bytes they take, which the decoder reads past.
        {"jpeg_scans_behind_a_short_segment", "short.jpg", afterStart(std::string("\xFF\xE3\x00\x00", 4)),
         "cannot read the picture PATH: it is a JPEG of 5000 scans, more than the 256 that are read"},
        {"jpeg_scans_behind_a_short_comment", "comment.jpg", afterStart(std::string("\xFF\xFE\x00\x01", 4)),
         "cannot read the picture PATH: it is a JPEG of 5000 scans, more than the 256 that are read"},
        {"svg_naming_itself", "self.svg", naming("self.svg"),
         "cannot read the picture PATH: it names itself"},
        {"svg_naming_itself_by_another_name", "self.svg", naming("./self.svg"),
         "cannot read the picture PATH: it names itself"},
        {"svg_naming_itself_through_another", "a.svg", naming("b.svg"),
         "cannot read the picture PATH: it names itself through FOLDER/b.svg", Tool::OfxRender, "b.svg",
         naming("a.svg")},
    });
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedPicture, testing::ValuesIn(refusedCases()), rowName<RefusedCase>);

} // namespace
