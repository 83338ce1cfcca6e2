// Where ofx-render, ae-render and child-render write a drawing and what they write: a link
// another user left in a shared sticky folder is not followed; a drawing the output's format
// cannot hold is refused before it is drawn; a device or a pipe is written directly, as PNG when
// its name has no suffix; a deep drawing keeps 16 bits in a PNG; every name the file system
// takes is written, and a longer one is refused for its length; a sequence with a frame missing
// writes nothing. One table per shape, a row per tool and case.

#include "plugins/testsupport/ToolCommands.h"
#include "tools/picturefiles/OutputTarget.h"
#include "tools/picturefiles/tests/TestFiles.h"
#include "tools/picturefiles/tests/ToolRows.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Pelqa::PictureTest;
using Pelqa::PluginTest::Tool;
using Pelqa::PluginTest::toolCommandLine;

// Owners that are neither the test nor root, given by lchown.
constexpr uid_t kOtherUser = 12345;
constexpr uid_t kVictim = 23456;

// Gives path itself (a link, not what it leads to) to owner; false where this process may not:
// not root, or root of a user namespace that maps no such user.
bool giveTo(const std::string& path, uid_t owner)
{
    return ::lchown(path.c_str(), owner, owner) == 0;
}

const char kCannotGive[] = "files cannot be given to other users here (lchown needs root and a mapped user)";

const char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// --- A link in a sticky folder -----------------------------------------------------------------

struct LinkCase {
    std::string name;
    // Who owns the sticky folder and the link in it.
    uid_t folderOwner;
    uid_t linkOwner;
    bool dangling;
    // Whether the file the link names is replaced by the drawing; else the tool refuses.
    bool followed;
    Tool tool = Tool::OfxRender;
};

void PrintTo(const LinkCase& c, std::ostream* out)
{
    *out << c.name;
}

class StickyFolderLink : public testing::TestWithParam<LinkCase> {};

// render.png -> ../victim/notes.txt in a folder everyone may write (mode 1777), the way /tmp is.
TEST_P(StickyFolderLink, IsFollowedAsTheKernelWould)
{
    const LinkCase& c = GetParam();
    Scratch scratch;
    const std::string in = writeNoise(scratch, "in.png", 64, 48);
    const std::string sticky = scratch / "sticky", victim = scratch / "victim", notes = victim + "/notes.txt";
    fs::create_directory(sticky);
    fs::create_directory(victim);
    ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
    if (!giveTo(sticky, c.folderOwner))
        GTEST_SKIP() << kCannotGive;
    if (!c.dangling)
        writeFile(notes, "the victim's notes");
    if (!giveTo(victim, kVictim))
        GTEST_SKIP() << kCannotGive;
    const std::string link = sticky + "/render.png";
    fs::create_symlink("../victim/notes.txt", link);
    if (!giveTo(link, c.linkOwner))
        GTEST_SKIP() << kCannotGive;

    const ToolRun r = run(toolCommandLine(c.tool, in, link));
    if (!c.followed) {
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.out.find("cannot write the picture " + link + ": the link " + link +
                             " is another user's, in a sticky folder others may write"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(fileBytes(notes), c.dangling ? "" : "the victim's notes");
        EXPECT_EQ(fs::exists(notes), !c.dangling);
        return;
    }
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fileBytes(notes).substr(0, 8), kPngSignature);
}

INSTANTIATE_TEST_SUITE_P(Rows, StickyFolderLink,
                         testing::ValuesIn(perTool<LinkCase>({
                             {"another_users_link", 0, kOtherUser, false, false},
                             {"another_users_dangling_link", 0, kOtherUser, true, false},
                             {"the_folder_owners_link", kOtherUser, kOtherUser, false, true},
                             {"the_users_own_link", kOtherUser, 0, false, true},
                         })),
                         rowName<LinkCase>);

// The same rule on every link of a name, whatever the kernel's own setting: a chain of links, a
// link in a folder on the way, and where the guard has no say.
TEST(OutputTarget, EveryLinkOnTheWayIsGuarded)
{
    Scratch scratch;
    const fs::path root = scratch.path();
    for (const char* folder : {"sticky", "open", "shut", "real"})
        fs::create_directory(root / folder);
    writeFile((root / "real/a.png").string(), "a picture");
    ASSERT_EQ(::chmod((root / "sticky").c_str(), 01777), 0);
    ASSERT_EQ(::chmod((root / "open").c_str(), 0777), 0);  // writable by all, not sticky
    ASSERT_EQ(::chmod((root / "shut").c_str(), 01755), 0); // sticky, not writable by others
    const auto otherLink = [&](const std::string& target, const std::string& at) {
        fs::create_symlink(target, root / at);
        return giveTo((root / at).string(), kOtherUser);
    };
    if (!otherLink("../real", "sticky/dir") || !otherLink("../real/a.png", "sticky/a.png") ||
        !otherLink("../real/a.png", "open/a.png") || !otherLink("../real/a.png", "shut/a.png"))
        GTEST_SKIP() << kCannotGive;
    fs::create_symlink(root / "sticky/a.png", root / "own.png"); // the user's own, to another's
    fs::create_symlink("real/gone.png", root / "dangling.png");
    const struct {
        std::string name;
        bool refused;
        fs::path file;
    } cases[] = {
        {"sticky/a.png", true, {}},
        {"sticky/dir/b.png", true, {}}, // a folder on the way
        {"own.png", true, {}},          // the user's link leads to another's
        {"open/a.png", false, root / "real/a.png"},
        {"shut/a.png", false, root / "real/a.png"},
        {"real/../real/c.png", false, root / "real/c.png"},
        {"dangling.png", false, root / "dangling.png"}, // replaced by the picture
    };
    for (const auto& c : cases) {
        const std::string path = (root / c.name).string();
        if (c.refused) {
            EXPECT_THROW(Pelqa::PictureFiles::outputTarget(path), std::runtime_error) << c.name;
            continue;
        }
        const Pelqa::PictureFiles::OutputTarget target = Pelqa::PictureFiles::outputTarget(path);
        EXPECT_EQ(target.file, c.file.string()) << c.name;
        EXPECT_FALSE(target.direct) << c.name;
    }
}

// --- What the format cannot hold ---------------------------------------------------------------

struct FitCase {
    std::string name;
    // The picture given, its file name and the output's, and what follows the command.
    std::function<std::string(const Scratch&)> input;
    std::string output;
    std::string extra;
    std::string said;
    Tool tool = Tool::OfxRender;
};

void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.name;
}

class DrawingTooLargeForItsFormat : public testing::TestWithParam<FitCase> {};

TEST_P(DrawingTooLargeForItsFormat, IsRefusedBeforeItIsDrawn)
{
    const FitCase& c = GetParam();
    Scratch scratch;
    const std::string in = c.input(scratch), out = scratch / c.output;
    const ToolRun r = run(toolCommandLine(c.tool, in, out) + c.extra);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("cannot write the picture " + out + ": " + c.said), std::string::npos) << r.out;
    EXPECT_LT(r.seconds, secondsAllowed()) << r.out;
    EXPECT_FALSE(fs::exists(out));
}

// A grey 24-bit BMP of width x height, named name.
std::string grayBmp(const Scratch& scratch, const std::string& name, uint32_t width, uint32_t height)
{
    const uint32_t rowBytes = (3 * width + 3) / 4 * 4;
    std::string file = "BM";
    le32(file, 14 + 40 + rowBytes * height);
    le32(file, 0);
    le32(file, 14 + 40);
    le32(file, 40);
    le32(file, width);
    le32(file, height);
    le16(file, 1);
    le16(file, 24);
    le32(file, 0);
    le32(file, rowBytes * height);
    file.append(16, '\0');
    file.append(size_t(rowBytes) * height, char(0x80));
    const std::string path = scratch / name;
    writeFile(path, file);
    return path;
}

// One pixel wide and more rows than libpng writes (1,000,000 a side).
std::string tallPicture(const Scratch& scratch)
{
    return grayBmp(scratch, "tall.bmp", 1, 1000001);
}

// One row wider than libjpeg writes (65,500 a side).
std::string widePicture(const Scratch& scratch)
{
    return grayBmp(scratch, "wide.bmp", 65501, 1);
}

std::string smallPicture(const Scratch& scratch)
{
    return writeNoise(scratch, "in.png", 300, 200);
}

std::vector<FitCase> fitCases()
{
    std::vector<FitCase> rows = perTool<FitCase>({
        {"png_taller_than_libpng_writes", tallPicture, "tall.png", "",
         "a PNG holds at most 1000000 pixels a side, and the drawing is 1x1000001"},
        {"jpeg_wider_than_libjpeg_writes", widePicture, "wide.jpg", "",
         "a JPEG holds at most 65500 pixels a side, and the drawing is 65501x1"},
        {"icon_larger_than_256", smallPicture, "icon.ico", "",
         "an icon holds at most 256 pixels a side, and the drawing is 300x200"},
    });
    rows.push_back({"child_size_taller_than_libpng_writes", smallPicture, "tall.png", " --size 1x1000001",
                    "a PNG holds at most 1000000 pixels a side, and the drawing is 1x1000001",
                    Tool::ChildRender});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Rows, DrawingTooLargeForItsFormat, testing::ValuesIn(fitCases()), rowName<FitCase>);

// --- A pipe or a device ------------------------------------------------------------------------

struct DirectCase {
    std::string name;
    enum Kind {
        DevNull,
        // A pipe of the test's own, read as the tool writes.
        Pipe,
        // /dev/stdout, which the shell has sent into a file holding something else.
        StdoutToAFile,
    } kind;
    Tool tool = Tool::OfxRender;
};

void PrintTo(const DirectCase& c, std::ostream* out)
{
    *out << c.name;
}

class WrittenDirectly : public testing::TestWithParam<DirectCase> {};

TEST_P(WrittenDirectly, AsPngWithoutASuffix)
{
    const DirectCase& c = GetParam();
    Scratch scratch;
    const std::string in = smallPicture(scratch), file = scratch / "drawing";
    std::string command = toolCommandLine(c.tool, in, "/dev/null"), written;
    std::thread reader;
    if (c.kind == DirectCase::Pipe) {
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        reader = std::thread([&] { written = fileBytes(file); });
        command = toolCommandLine(c.tool, in, file);
    } else if (c.kind == DirectCase::StdoutToAFile) {
        writeFile(file, std::string(1 << 20, 'x'));
        command = "sh -c \"" + toolCommandLine(c.tool, in, "/dev/stdout") + " > " + file + "\"";
    }
    const ToolRun r = run(command);
    if (reader.joinable()) {
        if (r.code != 0)
            writeFile(file, ""); // the writer the reader still waits for
        reader.join();
    }
    EXPECT_EQ(r.code, 0) << r.out;
    if (c.kind == DirectCase::StdoutToAFile)
        written = fileBytes(file);
    if (c.kind != DirectCase::DevNull) {
        EXPECT_EQ(written.substr(0, 8), kPngSignature);
        EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(written)).size(), QSize(300, 200));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, WrittenDirectly,
                         testing::ValuesIn(perTool<DirectCase>({{"dev_null", DirectCase::DevNull},
                                                                {"pipe_without_suffix", DirectCase::Pipe},
                                                                {"stdout_into_a_file",
                                                                 DirectCase::StdoutToAFile}})),
                         rowName<DirectCase>);

// --- A deep drawing ----------------------------------------------------------------------------

struct DeepCase {
    std::string name;
    Tool tool;
    std::string option;
};

void PrintTo(const DeepCase& c, std::ostream* out)
{
    *out << c.name;
}

class DeepDrawing : public testing::TestWithParam<DeepCase> {};

// A PNG's header says its bit depth at byte 24 and its colour type at 25 (6: RGBA).
TEST_P(DeepDrawing, KeepsSixteenBitsInAPng)
{
    const DeepCase& c = GetParam();
    Scratch scratch;
    const std::string in = smallPicture(scratch), out = scratch / "deep.png";
    const ToolRun r = run(toolCommandLine(c.tool, in, out) + " " + c.option);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string png = fileBytes(out);
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png.substr(0, 8), kPngSignature);
    EXPECT_EQ(int(uint8_t(png[24])), 16);
    EXPECT_EQ(int(uint8_t(png[25])), 6);
}

INSTANTIATE_TEST_SUITE_P(Rows, DeepDrawing,
                         testing::Values(DeepCase{"ofx", Tool::OfxRender, "--depth 16"},
                                         DeepCase{"ae", Tool::AeRender, "--depth 16"},
                                         DeepCase{"child", Tool::ChildRender, "--deep"}),
                         rowName<DeepCase>);

// --- A long name -------------------------------------------------------------------------------

struct LongNameCase {
    std::string name;
    // The output's name in the scratch folder: a folders/ prefix and so many a's before .png.
    std::string folders;
    size_t letters;
    bool written;
    Tool tool = Tool::OfxRender;
};

void PrintTo(const LongNameCase& c, std::ostream* out)
{
    *out << c.name;
}

class LongOutputName : public testing::TestWithParam<LongNameCase> {};

// Linux file systems take names of up to 255 bytes (NAME_MAX): every one of them is written, a
// longer one is refused for its own length before anything is drawn.
TEST_P(LongOutputName, IsWrittenWhenTheFileSystemTakesIt)
{
    const LongNameCase& c = GetParam();
    Scratch scratch;
    const std::string in = smallPicture(scratch);
    const std::string out = scratch / (c.folders + std::string(c.letters, 'a') + ".png");
    const ToolRun r = run(toolCommandLine(c.tool, in, out));
    if (c.written) {
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(QImage(QString::fromStdString(out)).size(), QSize(300, 200));
    } else {
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.out.find("cannot write the picture " + out + ": File name too long"), std::string::npos)
            << r.out;
        EXPECT_LT(r.seconds, secondsAllowed()) << r.out;
    }
    // Beside the picture given, only the drawing and the folder made for it.
    EXPECT_EQ(
        std::distance(fs::recursive_directory_iterator(scratch.path()), fs::recursive_directory_iterator()),
        c.written ? (c.folders.empty() ? 2 : 3) : 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, LongOutputName,
                         testing::ValuesIn(perTool<LongNameCase>({
                             {"name_of_250_bytes", "", 246, true},
                             {"name_of_255_bytes", "", 251, true},
                             {"name_of_255_bytes_in_a_folder_to_make", "new/", 251, true},
                             {"name_of_256_bytes", "", 252, false},
                             {"name_of_256_bytes_in_a_folder_to_make", "new/", 252, false},
                         })),
                         rowName<LongNameCase>);

// --- A sequence --------------------------------------------------------------------------------

// Frames 1 to 4 with the last one missing: refused before the first is drawn, nothing written.
TEST(Sequence, WithAFrameMissingWritesNothing)
{
    Scratch scratch;
    for (const char* frame : {"f_0001.png", "f_0002.png", "f_0003.png"})
        writeNoise(scratch, frame, 64, 48);
    fs::create_directory(scratch / "out");
    const ToolRun r =
        run(toolCommandLine(Tool::OfxRender, scratch / "f_####.png", scratch / "out/o_####.png") +
            " --frames 1-4");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("ofx-render: cannot read the picture " + scratch / "f_0004.png" +
                         ": No such file or directory"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(fs::is_empty(scratch / "out"));
}

} // namespace
