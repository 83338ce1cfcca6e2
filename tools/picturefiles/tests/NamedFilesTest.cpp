// An SVG document that names files is checked with each file read once, and Qt's SVG reader is
// handed those bytes in place of the names: what becomes of a file after the check (written
// over, a link in its folder pointed at the document itself, removed, a pipe put in its place)
// changes nothing of the drawing, and the reader opens none of the files by name. One table, a
// row per change.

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
    const std::string top = scratch / "top.svg";
    writeFile(top, kSvgStart + c.images + "</svg>");
    const QImage drawn = Pelqa::PictureFiles::readPicture(top, 1000000);

    Pelqa::PictureFiles::PictureSource source = Pelqa::PictureFiles::PictureSource::open(top);
    const Pelqa::PictureFiles::CheckedPicture checked = Pelqa::PictureFiles::checkPicture(source, top, 1000000);
    c.change(scratch);
    const auto* handed = qobject_cast<const QBuffer*>(checked.reader->device());
    ASSERT_NE(handed, nullptr) << "the reader reads the document from its file";
    EXPECT_TRUE(Pelqa::PictureFiles::svgContents(handed->data()).named.empty()) << handed->data().toStdString();
    EXPECT_EQ(checked.reader->read(), drawn);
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
