// An SVG document that names files is checked with each file read once, and Qt's SVG reader is
// handed those bytes in place of the names (a style sheet's as a sealed copy it opens through
// /proc/self/fd): what becomes of a file after the check (written over, a link in its folder
// pointed at the document itself, removed, a pipe or /dev/zero put in its place) changes nothing
// of the drawing, and the reader opens none of the files by name. One table, a row per change.

#include "tools/picturefiles/PictureFiles.h"
#include "tools/picturefiles/ReadChecks.h"
#include "tools/picturefiles/SvgContents.h"
#include "tools/picturefiles/tests/TestFiles.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Pelqa::PictureTest;

struct NamedCase {
    std::string name;
    // The image elements of the document top.svg.
    std::string images;
    // What is done to the files once the document is checked.
    std::function<void(const Scratch&)> change;
    // What comes before the svg element; FOLDER stands for the folder of the files.
    std::string prolog = {};
    // Its drawing is green from the style sheet a.css.
    bool styled = false;
};

void PrintTo(const NamedCase& c, std::ostream* out)
{
    *out << c.name;
}

const char kSvgStart[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "width=\"40\" height=\"30\">";

std::string image(const std::string& file)
{
    return "<image width=\"16\" height=\"16\" xlink:href=\"" + file + "\"/>";
}

std::string pictureOf(QColor colour)
{
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "png");
    return bytes.toStdString();
}

// The style sheet's instruction, naming the sheet by its full name: the reader looks for a sheet
// from the working folder.
std::string styleSheet(const std::string& file)
{
    return "<?xml-stylesheet type=\"text/css\" href=\"FOLDER/" + file + "\"?>";
}

const char kStyled[] = "<rect class=\"a\" width=\"40\" height=\"30\"/>";

std::string inFolder(std::string text, const Scratch& scratch)
{
    for (size_t at = text.find("FOLDER"); at != std::string::npos; at = text.find("FOLDER", at))
        text.replace(at, 6, scratch.path().string());
    return text;
}

// A document drawn green by the style sheet a.css of folder.
std::string styledDocument(const std::string& folder)
{
    return "<?xml-stylesheet type=\"text/css\" href=\"" + folder + "/a.css\"?>" + kSvgStart + kStyled + "</svg>";
}

// An image element embedding a document, written as EMBED[document]EMBED until the folder of
// the files is known.
std::string embedding(const std::string& document)
{
    return "EMBED[" + document + "]EMBED";
}

std::string embeddedIn(std::string images, const Scratch& scratch)
{
    const size_t from = images.find("EMBED[");
    if (from == std::string::npos)
        return images;
    const size_t to = images.find("]EMBED", from);
    const QByteArray document = QByteArray::fromStdString(inFolder(images.substr(from + 6, to - from - 6), scratch));
    return images.replace(from, to + 6 - from, image("data:image/svg+xml;base64," + document.toBase64().toStdString()));
}

// Whether the document, and each document embedded in it, names no file but a sealed copy.
bool namesNoFile(const QByteArray& document)
{
    const Pelqa::PictureFiles::SvgContents contents = Pelqa::PictureFiles::svgContents(document);
    for (const QString& sheet : contents.styleSheets)
        if (!sheet.startsWith(QLatin1String("/proc/self/fd/")))
            return false;
    for (const QByteArray& embedded : contents.embedded)
        if (embedded.contains("<svg") && !namesNoFile(embedded))
            return false;
    return contents.named.empty();
}

class NamedFiles : public testing::TestWithParam<NamedCase> {};

TEST_P(NamedFiles, AreDrawnAsTheyWereChecked)
{
    const NamedCase& c = GetParam();
    Scratch scratch;
    fs::create_directory(scratch.path() / "sub");
    writeFile(scratch / "red.png", pictureOf(Qt::red));
    fs::create_symlink(scratch / "red.png", scratch / "link.png");
    writeFile(scratch / "sub/green.png", pictureOf(Qt::green));
    // Its picture's name is resolved against its own folder.
    writeFile(scratch / "sub/inner.svg", kSvgStart + image("green.png") + "</svg>");
    writeFile(scratch / "a.css", ".a { fill: #00ff00 }");
    writeFile(scratch / "sub/styled.svg", inFolder(styledDocument("FOLDER"), scratch));
    const std::string top = scratch / "top.svg";
    writeFile(top, inFolder(c.prolog, scratch) + kSvgStart + embeddedIn(c.images, scratch) + "</svg>");
    const QImage drawn = Pelqa::PictureFiles::readPicture(top, 1000000);
    if (c.styled) {
        EXPECT_EQ(drawn.pixelColor(8, 8), QColor(Qt::green));
    }

    Pelqa::PictureFiles::PictureSource source = Pelqa::PictureFiles::PictureSource::open(top);
    const Pelqa::PictureFiles::CheckedPicture checked = Pelqa::PictureFiles::checkPicture(source, top, 1000000);
    c.change(scratch);
    const auto* handed = qobject_cast<const QBuffer*>(checked.reader->device());
    ASSERT_NE(handed, nullptr) << "the reader reads the document from its file";
    ASSERT_TRUE(namesNoFile(handed->data())) << handed->data().toStdString();
    EXPECT_EQ(checked.reader->read(), drawn);
    // Read anew, as long as the copies are kept.
    EXPECT_EQ(QImage::fromData(handed->data()), drawn);
}

std::vector<NamedCase> namedCases()
{
    const auto blue = pictureOf(Qt::blue);
    return {
        {"picture_written_over", image("red.png"), [=](const Scratch& s) { writeFile(s / "red.png", blue); }},
        {"link_pointed_at_the_document_itself", image("link.png"),
         [](const Scratch& s) {
             fs::remove(s / "link.png");
             fs::create_symlink(s / "top.svg", s / "link.png");
         }},
        {"document_and_its_picture_written_over", image("sub/inner.svg") + image("sub/inner.svg"),
         [=](const Scratch& s) {
             writeFile(s / "sub/green.png", blue);
             writeFile(s / "sub/inner.svg", kSvgStart + image("../top.svg") + "</svg>");
         }},
        {"picture_removed", image("red.png"), [](const Scratch& s) { fs::remove(s / "red.png"); }},
        {"pipe_put_in_the_picture's_place", image(" red.png "),
         [](const Scratch& s) {
             fs::remove(s / "red.png");
             ::mkfifo((s / "red.png").c_str(), 0600);
         }},
        {"missing_picture_put_there", image("red.png") + image("later.png"),
         [=](const Scratch& s) { writeFile(s / "later.png", blue); }},
        {"style_sheet_swapped_for_dev_zero", kStyled,
         [](const Scratch& s) {
             fs::remove(s / "a.css");
             fs::create_symlink("/dev/zero", s / "a.css");
         },
         styleSheet("a.css"), true},
        {"style_sheet_of_a_named_document_swapped_for_a_pipe",
         image("sub/styled.svg"),
         [](const Scratch& s) {
             fs::remove(s / "a.css");
             ::mkfifo((s / "a.css").c_str(), 0600);
         },
         {},
         true},
        {"style_sheet_of_an_embedded_document_swapped_for_a_pipe", embedding(styledDocument("FOLDER")),
         [](const Scratch& s) {
             fs::remove(s / "a.css");
             ::mkfifo((s / "a.css").c_str(), 0600);
         },
         {},
         true},
        {"missing_style_sheet_put_there", kStyled,
         [](const Scratch& s) { writeFile(s / "later.css", ".a{fill:red}"); },
         styleSheet("later.css") + styleSheet("a.css"), true},
    };
}

std::string rowName(const testing::TestParamInfo<NamedCase>& row)
{
    std::string name = row.param.name;
    std::erase(name, '\'');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, NamedFiles, testing::ValuesIn(namedCases()), rowName);

} // namespace
