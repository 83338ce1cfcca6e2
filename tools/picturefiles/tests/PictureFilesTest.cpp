// ofx-render, ae-render and child-render with pictures a user could give them: a small file that
// would decode into a huge picture is refused before it is decoded, whatever its format and
// name, while whole pictures of every kind the checks look into are read; and a write that fails
// for want of room names the cause and leaves the previous picture whole. One table per shape, a
// row per tool and case.

#include "tools/picturefiles/PictureFiles.h"
#include "plugins/testsupport/ToolCommands.h"
#include "tools/picturefiles/IconContents.h"
#include "tools/picturefiles/tests/TestFiles.h"
#include "tools/picturefiles/tests/ToolRows.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Pelqa::PictureTest;
using Pelqa::PluginTest::Tool;
using Pelqa::PluginTest::toolCommandLine;

struct HugeCase {
    std::string name;
    const char* file;
    std::string bytes;
    Tool tool = Tool::OfxRender;
};

void PrintTo(const HugeCase& c, std::ostream* out)
{
    *out << c.name;
}

class HugePicture : public testing::TestWithParam<HugeCase> {};

TEST_P(HugePicture, IsRefusedBeforeItIsDecoded)
{
    const HugeCase& c = GetParam();
    Scratch scratch;
    const std::string picture = scratch / c.file;
    std::ofstream(picture, std::ios::binary) << c.bytes;
    const ToolRun r = run(toolCommandLine(c.tool, picture, scratch / "out.png"));
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("the picture " + picture + " (20000x20000) is larger than one frame can be"),
              std::string::npos)
        << r.out;
    // Decoding it would take 1.6 GB and seconds: the tool (and the child it may have started) stay
    // far below. The sanitizers' own reservations are not resident memory; their start is slow.
    EXPECT_LT(r.peakMiB, 500) << r.out;
    EXPECT_LT(r.seconds, secondsAllowed());
    EXPECT_FALSE(fs::exists(scratch / "out.png"));
}

std::vector<HugeCase> hugeCases()
{
    const std::string claim = pngOf(20000, 20000, false);
    const std::string icon = icoHolding(pngOf(20000, 20000, true));
    const std::string bitmap = icoHolding(iconBitmap(20000, 20000));
    return perTool<HugeCase>({
        // The size a PNG's header claims.
        {"png_claim", "huge.png", claim},
        // An icon whose directory says 256x256, holding a PNG that decodes to 20000x20000.
        {"icon_holding_png", "huge.ico", icon},
        {"icon_named_png", "icon.png", icon},
        // An icon's bitmap whose own header says 20000x20000.
        {"icon_holding_bitmap", "bitmap.ico", bitmap},
    });
}

INSTANTIATE_TEST_SUITE_P(Rows, HugePicture, testing::ValuesIn(hugeCases()), rowName<HugeCase>);

// Icon files as the check reads them, ICNS included, which only an image plug-in not every
// machine has reads: the largest picture inside, by its own header.
TEST(IconContents, TheLargestPictureInsideCounts)
{
    std::string icns = "icns";
    const std::string element = pngOf(20000, 20000, false);
    be32(icns, uint32_t(8 + 8 + element.size()));
    icns += "ic10";
    be32(icns, uint32_t(8 + element.size()));
    icns += element;
    const struct {
        const char* format;
        std::string bytes;
        int64_t width, height;
    } cases[] = {
        {"ico", icoHolding(pngOf(20000, 20000, false)), 20000, 20000},
        {"ico", icoHolding(iconBitmap(1000, 800)), 1000, 800},
        {"ico", icoHolding(std::string(8, '\0')), 256, 256}, // the directory's size
        {"icns", icns, 20000, 20000},
        // A claim whose pixel count passes any 64-bit integer still counts as the largest.
        {"ico", icoHolding(pngOf(0xFFFFFFFF, 0xFFFFFFFF, false)), 0xFFFFFFFF, 0xFFFFFFFF},
        {"png", pngOf(20000, 20000, false), 0, 0}, // no icon: the reader's own size holds
    };
    for (const auto& c : cases) {
        QByteArray bytes = QByteArray::fromStdString(c.bytes);
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        const Pelqa::PictureFiles::PictureSize size =
            Pelqa::PictureFiles::picturesInIcon(buffer, c.format).largest;
        EXPECT_EQ(size.width, c.width) << c.format;
        EXPECT_EQ(size.height, c.height) << c.format;
    }
}

// A picture given through a pipe is read as the writer sends it, once: the tool never waits for
// a second writer.
TEST(ReadPicture, FromAPipeIsReadOnce)
{
    Scratch scratch;
    const std::string pipe = scratch / "frame.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(pipe, std::ios::binary) << pngOf(4, 3, true); });
    auto reading =
        std::async(std::launch::async, [&] { return Pelqa::PictureFiles::readPicture(pipe, 1000); });
    const bool done = reading.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    writer.join();
    if (!done)
        std::ofstream(pipe, std::ios::binary).close(); // the second writer the reader waits for
    ASSERT_TRUE(done) << "the reader waits for a second writer";
    EXPECT_EQ(reading.get().size(), QSize(4, 3));
}

// A device that never ends is read only as far as its bound, and refused naming it.
TEST(ReadPicture, FromADeviceThatNeverEndsIsRefused)
{
    try {
        Pelqa::PictureFiles::readPicture("/dev/zero", 1000);
        ADD_FAILURE() << "/dev/zero was read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot read the picture /dev/zero: it sends more than 256 MiB, more "
                  "than a picture read from a pipe or a device may take");
    }
}

// Pictures the checks before decoding must let through, each read whole to its own size.
TEST(ReadPicture, WholePicturesAreRead)
{
    Scratch scratch;
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"40\" height=\"30\">";
    writeFile(scratch / "beside.png", pngOf(8, 8, true));
    writeFile(scratch / "beside.svg", svg + "<image width=\"8\" height=\"8\" xlink:href=\"beside.png\"/></svg>");
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter progressive(&buffer, "jpeg");
    progressive.setProgressiveScanWrite(true);
    progressive.write(noise(64, 48));
    const struct {
        const char* name;
        std::string bytes;
        QSize size;
    } cases[] = {
        {"drawing.svgz", gzipOf(svg + "<rect width=\"10\" height=\"10\"/></svg>", ' ', 1000), {40, 30}},
        {"embedding.svg",
         svg + "<image width=\"8\" height=\"8\" xlink:href=\"data:image/png;base64," +
             QByteArray::fromStdString(pngOf(8, 8, true)).toBase64().toStdString() + "\"/></svg>",
         {40, 30}},
        {"naming.svg", svg + "<image width=\"8\" height=\"8\" xlink:href=\"beside.png\"/></svg>", {40, 30}},
        // Another document, twice: no loop.
        {"naming_another.svg",
         svg + "<image width=\"8\" height=\"8\" xlink:href=\"beside.svg\"/>" +
             "<image x=\"10\" width=\"8\" height=\"8\" xlink:href=\"beside.svg\"/></svg>",
         {40, 30}},
        // As many scans as are read.
        {"scans.jpg", jpegWithScans(256), {64, 64}},
        {"ramp.gif", gifOf(200, 100), {200, 100}},
        {"progressive.jpg", jpeg.toStdString(), {64, 48}},
        // A megabyte of text: more than any real picture's, well below the bound.
        {"text.png",
         pngOf(4, 4, true, pngChunk("zTXt", std::string("Comment\0\0", 9) + zlibOf({}, 'a', 1 << 20))),
         {4, 4}},
    };
    for (const auto& c : cases) {
        const std::string path = scratch / c.name;
        writeFile(path, c.bytes);
        EXPECT_EQ(Pelqa::PictureFiles::readPicture(path, 1000000).size(), c.size) << c.name;
    }
    const std::string bmp = writeNoise(scratch, "noise.bmp", 33, 17); // rows padded to four bytes
    EXPECT_EQ(Pelqa::PictureFiles::readPicture(bmp, 1000000).size(), QSize(33, 17));
}

// A picture an SVG document names is found where its reader finds it, beside the document or by
// its full name, and checked as a picture of its own.
TEST(ReadPicture, PicturesAnSvgNamesAreChecked)
{
    Scratch scratch;
    writeFile(scratch / "huge.png", pngOf(20000, 20000, false));
    for (const std::string& name : {std::string("huge.png"), scratch / "huge.png"}) {
        const std::string svg = scratch / "naming.svg";
        writeFile(svg,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                  "width=\"40\" height=\"30\"><image width=\"8\" height=\"8\" xlink:href=\"" +
                      name + "\"/></svg>");
        try {
            Pelqa::PictureFiles::readPicture(svg, 1000000);
            ADD_FAILURE() << name << " was not checked";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "the picture " + scratch / "huge.png" + " (named in " + svg +
                          ") (20000x20000) is larger than one frame can be for the drawing process");
        }
    }
}

// Documents that name each other over and over, each in turn read again for every time it is
// named: four deep, eight times each, would be 585 documents read for one.
TEST(ReadPicture, SvgDocumentsNamedOverAndOverAreRefused)
{
    Scratch scratch;
    const std::string svgStart =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"40\" height=\"30\">";
    writeFile(scratch / "d3.svg", svgStart + "</svg>");
    for (int level = 2; level >= 0; --level) {
        std::string document = svgStart;
        for (int i = 0; i < 8; ++i)
            document += "<image width=\"8\" height=\"8\" xlink:href=\"d" + std::to_string(level + 1) + ".svg\"/>";
        writeFile(scratch / ("d" + std::to_string(level) + ".svg"), document + "</svg>");
    }
    try {
        Pelqa::PictureFiles::readPicture(scratch / "d0.svg", 1000000);
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "the SVG documents it names, and those they name, would be read more than 64 times"),
                  std::string::npos)
            << e.what();
    }
}

// A file an SVG document names that is no regular file would be read for ever (/dev/zero) or
// would hold the read until a writer came (a pipe): refused at once, naming it.
TEST(ReadPicture, NamedFilesThatAreNoRegularFileAreRefused)
{
    Scratch scratch;
    const std::string pipe = scratch / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string svgStart =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"40\" height=\"30\">";
    const auto styleSheet = [&](const std::string& file) {
        return "<?xml-stylesheet type=\"text/css\" href=\"" + file + "\"?>" + svgStart + "</svg>";
    };
    const auto picture = [&](const std::string& file) {
        return svgStart + "<image width=\"8\" height=\"8\" xlink:href=\"" + file + "\"/></svg>";
    };
    const struct {
        std::string document;
        std::string named;
    } cases[] = {
        {styleSheet("/dev/zero"), "/dev/zero"},
        {styleSheet(pipe), pipe},
        {picture("/dev/zero"), "/dev/zero"},
        {picture(pipe), pipe},
        {picture(scratch.path().string()), scratch.path().string()}, // a folder
    };
    const std::string svg = scratch / "naming.svg";
    for (const auto& c : cases) {
        writeFile(svg, c.document);
        try {
            Pelqa::PictureFiles::readPicture(svg, 1000000);
            ADD_FAILURE() << c.document << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "cannot read the picture " + svg + ": it names " + c.named +
                          ", which is no regular file");
        }
    }
}

// Frames are read on several threads at once (ofx-render): a decoder's word that its data ended
// early is heard by the read on its own thread only.
TEST(ReadPicture, ACutShortPictureIsRefusedOnItsOwnThreadOnly)
{
    Scratch scratch;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(noise(200, 150));
    const std::string whole = scratch / "whole.jpg", cut = scratch / "cut.jpg";
    writeFile(whole, jpeg.toStdString());
    writeFile(cut, jpeg.left(jpeg.size() / 2).toStdString());
    std::vector<std::future<int>> readers;
    for (int t = 0; t < 6; ++t)
        readers.push_back(std::async(std::launch::async, [&, t] {
            int wrong = 0;
            for (int i = 0; i < 10; ++i) {
                const bool cutShort = (t + i) % 2 == 0;
                try {
                    Pelqa::PictureFiles::readPicture(cutShort ? cut : whole, 1000000);
                    wrong += cutShort;
                } catch (const std::runtime_error&) {
                    wrong += !cutShort;
                }
            }
            return wrong;
        }));
    for (auto& reader : readers)
        EXPECT_EQ(reader.get(), 0);
}

// A picture written over another keeps the other's permissions, whatever the umask takes; a new
// one gets what the umask leaves.
TEST(WritePicture, KeepsThePermissionsOfThePictureItReplaces)
{
    Scratch scratch;
    const mode_t umask = ::umask(0);
    ::umask(umask);
    const QImage drawing = noise(32, 24);
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664), mode_t(0604)}) {
        const std::string out = scratch / "out.png";
        writeFile(out, "the previous picture");
        ASSERT_EQ(::chmod(out.c_str(), mode), 0);
        Pelqa::PictureFiles::writePicture(drawing, out);
        struct stat s {};
        ASSERT_EQ(::stat(out.c_str(), &s), 0);
        EXPECT_EQ(s.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(QImage(QString::fromStdString(out)).size(), drawing.size());
        fs::remove(out);
    }
    // While a large drawing is written over a private picture, the file it is written into is
    // watched: it is never open to others.
    const std::string out = scratch / "private.png";
    writeFile(out, "the previous picture");
    ASSERT_EQ(::chmod(out.c_str(), 0600), 0);
    std::atomic<bool> writing{true};
    std::atomic<int> seen{0}, open{0};
    std::thread watcher([&] {
        while (writing) {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(scratch.path(), ec)) {
                struct stat s {};
                if (entry.path().extension() == ".part" && ::stat(entry.path().c_str(), &s) == 0) {
                    ++seen;
                    open += (s.st_mode & 077) != 0;
                }
            }
        }
    });
    Pelqa::PictureFiles::writePicture(noise(2000, 1500), out);
    writing = false;
    watcher.join();
    EXPECT_GT(seen, 0) << "the file written into was never seen";
    EXPECT_EQ(open, 0);

    const std::string fresh = scratch / "fresh.png";
    Pelqa::PictureFiles::writePicture(drawing, fresh);
    struct stat s {};
    ASSERT_EQ(::stat(fresh.c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 07777, 0666 & ~umask);
}

struct FullCase {
    std::string name;
    // A small file system of the test's own (needs root), or a device that takes nothing.
    bool fileSystem;
    Tool tool = Tool::OfxRender;
};

void PrintTo(const FullCase& c, std::ostream* out)
{
    *out << c.name;
}

class NoRoom : public testing::TestWithParam<FullCase> {};

// The drawing goes where there is no room for it: the write fails with the system's own reason,
// and nothing else is left beside the previous picture, which stays as it was.
TEST_P(NoRoom, TheCauseIsNamed)
{
    const FullCase& c = GetParam();
    const bool root = ::geteuid() == 0;
    if (c.fileSystem && !root)
        GTEST_SKIP() << "a small file system of its own to fill needs root";
    Scratch scratch;
    const std::string in = writeNoise(scratch, "in.png", 512, 512);
    const std::string previous = writeNoise(scratch, "previous.png", 16, 16);
    const std::string full = scratch / "full";
    fs::create_directory(full);
    const std::string out = full + "/out.png";
    const std::string tool = toolCommandLine(c.tool, in, out) + "; status=\\$?; ";
    std::string script;
    if (c.fileSystem) {
        // A mount of the test's own with room for little more than the previous picture, gone
        // with the namespace when the command ends.
        const uintmax_t room = fs::file_size(previous) + 16 * 1024;
        script = "mount -t tmpfs -o size=" + std::to_string(room) + " none " + full + " && cp " + previous +
            " " + out + " && " + tool + "cp " + out + " " + scratch / "after.png" + "; ls -a " + full +
            " > " + scratch / "list.txt" + "; exit \\$status";
    } else if (root) {
        // The device in a mount of the test's own: a tool that replaced the output by a rename
        // would replace a node of the test's, never the machine's /dev/full.
        script = "mount -t tmpfs none " + full + " && mknod " + full + "/device c 1 7 && ln -s device " +
            out + " && " + tool + "exit \\$status";
    } else {
        script = "ln -s /dev/full " + out + " && " + tool + "exit \\$status";
    }
    const ToolRun r = run((root ? "unshare -m sh -c \"" : "sh -c \"") + script + "\"");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("cannot write the picture " + out + ": No space left on device"), std::string::npos)
        << r.out;
    if (c.fileSystem) {
        EXPECT_TRUE(fileBytes(scratch / "after.png") == fileBytes(previous))
            << "the previous picture was replaced";
        EXPECT_EQ(fileBytes(scratch / "list.txt"), ".\n..\nout.png\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, NoRoom,
                         testing::ValuesIn(perTool<FullCase>({{"small_file_system", true},
                                                              {"device_without_room", false}})),
                         rowName<FullCase>);

} // namespace
