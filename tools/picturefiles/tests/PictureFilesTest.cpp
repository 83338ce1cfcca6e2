// ofx-render, ae-render and child-render with pictures a user could give them: a small file that
// claims a huge picture is refused before it is decoded, and a write that fails part way (a full
// disk) leaves the previous picture whole.

#include "plugins/testsupport/ToolCommands.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using Pelqa::PluginTest::Tool;
using Pelqa::PluginTest::toolCommandLine;

struct ToolCase {
    const char* name;
    Tool tool;
};

struct ToolRun {
    int code = -1;
    std::string out;
    // Peak resident memory of the tool and what it started, in MiB.
    long peakMiB = 0;
};

ToolRun run(const std::string& command, const std::string& shellPrefix = {})
{
    const std::string full = shellPrefix + " " + command + " 2>&1";
    rusage before{};
    ::getrusage(RUSAGE_CHILDREN, &before);
    FILE* pipe = ::popen(full.c_str(), "r");
    ToolRun r;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    rusage after{};
    ::getrusage(RUSAGE_CHILDREN, &after);
    r.peakMiB = after.ru_maxrss / 1024;
    return r;
}

std::string fileBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class Scratch {
public:
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "picturefiles-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string operator/(const char* name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// A PNG that claims a width x height picture: its header and the start of its pixel data, as a
// small file that would decode into a huge image.
void writeClaimingPng(const std::string& path, uint32_t width, uint32_t height)
{
    auto be32 = [](std::string& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((v >> shift) & 0xFF);
    };
    std::string file = "\x89PNG\r\n\x1a\n";
    auto chunk = [&](const std::string& body) { // type and data
        uint32_t crc = 0xFFFFFFFFu;
        for (unsigned char c : body) {
            crc ^= c;
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        be32(file, uint32_t(body.size() - 4));
        file += body;
        be32(file, ~crc);
    };
    std::string header = "IHDR";
    be32(header, width);
    be32(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA
    chunk(header);
    chunk("IDAT" + std::string("x\x9c" "c`\x80\x01\x00\x00\n\x00\x01", 11)); // ten zero bytes
    std::ofstream(path, std::ios::binary) << file;
}

// A picture of noise: its drawing is a large file.
std::string writePicture(const Scratch& scratch, const char* name, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    uint32_t state = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, qRgba(state >> 24, (state >> 16) & 0xFF, (state >> 8) & 0xFF, 255));
        }
    const std::string path = scratch / name;
    image.save(QString::fromStdString(path));
    return path;
}

class PictureFiles : public testing::TestWithParam<ToolCase> {};

TEST_P(PictureFiles, AHugeClaimIsRefusedBeforeItIsDecoded)
{
    Scratch scratch;
    const std::string huge = scratch / "huge.png";
    writeClaimingPng(huge, 20000, 20000);
    const auto start = std::chrono::steady_clock::now();
    const ToolRun r = run(toolCommandLine(GetParam().tool, huge, scratch / "out.png"));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("(20000x20000) is larger than one frame can be"), std::string::npos) << r.out;
    // Decoding the claim would take 1.6 GB: the tool (and the child it may have started) stay
    // far below. The sanitizers' own reservations are not resident memory.
    EXPECT_LT(r.peakMiB, 800) << r.out;
    EXPECT_LT(took, std::chrono::seconds(30));
    EXPECT_FALSE(fs::exists(scratch / "out.png"));
}

// The drawing goes to a file system with room for little more than the previous, small picture,
// as a full disk would: the write fails, and the previous picture stays as it was.
TEST_P(PictureFiles, AFailedWriteLeavesThePreviousPictureWhole)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a small file system of its own to fill needs root";
    Scratch scratch;
    const std::string in = writePicture(scratch, "in.png", 512, 512);
    const std::string previous = writePicture(scratch, "previous.png", 16, 16);
    const std::string full = scratch / "full";
    fs::create_directory(full);
    const std::string out = full + "/out.png";
    const uintmax_t room = fs::file_size(previous) + 16 * 1024;
    // A mount of the test's own, gone with the namespace when the command ends.
    const std::string script = "mount -t tmpfs -o size=" + std::to_string(room) + " none " + full + " && cp " + previous +
                               " " + out + " && " + toolCommandLine(GetParam().tool, in, out) + "; status=\\$?; cp " + out +
                               " " + scratch / "after.png" + "; ls -a " + full + " > " + scratch / "list.txt" +
                               "; exit \\$status";
    const ToolRun r = run("unshare -m sh -c \"" + script + "\"");
    EXPECT_NE(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("cannot write the picture " + out), std::string::npos) << r.out;
    EXPECT_TRUE(fileBytes(scratch / "after.png") == fileBytes(previous)) << "the previous picture was replaced";
    // Nothing else is left beside it.
    EXPECT_EQ(fileBytes(scratch / "list.txt"), ".\n..\nout.png\n");
}

INSTANTIATE_TEST_SUITE_P(Tools, PictureFiles,
                         testing::Values(ToolCase{"ofx_render", Tool::OfxRender}, ToolCase{"ae_render", Tool::AeRender},
                                         ToolCase{"child_render", Tool::ChildRender}),
                         [](const testing::TestParamInfo<ToolCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

} // namespace
