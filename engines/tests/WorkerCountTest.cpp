// Each edition's child program, started as a plug-in starts it (through child-render), draws a
// frame to the same bytes whatever number of workers it has: a still clip must not twinkle, and
// the chunks of a clip drawn on machines with different numbers of cores must not show seams.
// The worker count is fixed once per process, so every drawing is made by a child program of its
// own, started with PELQA_WORKERS.

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct EditionChild {
    const char* edition;
    const char* program;
};

// The default values of every edition draw with grain (post-processing with noise).
const EditionChild kEditions[] = {
    {"Artistic", ARTISTIC_CHILD},
    {"Esquisse", ESQUISSE_CHILD},
    {"Classic", CLASSIC_CHILD},
};

class EditionWorkers : public testing::TestWithParam<EditionChild> {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "worker-count-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        if (!dir_.empty())
            fs::remove_all(dir_, ec);
    }

    // The child program's drawing of a test picture at 320 x 214 with this many workers, as
    // 16-bit channels (deep rows come back with more than 8 bits).
    QImage draw(int workers, bool deep, const std::string& name)
    {
        const std::string out = (fs::path(dir_) / (name + ".png")).string();
        const std::string command = "env PELQA_WORKERS=" + std::to_string(workers) + " " + CHILD_RENDER +
                                    " --child " + GetParam().program + " --in " + PELQA_TESTDATA_DIR +
                                    "/coffee.png --out " + out + " --size 320x214" + (deep ? " --deep" : "") +
                                    " > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        QImage image(QString::fromStdString(out));
        EXPECT_FALSE(image.isNull()) << out;
        return image.convertToFormat(QImage::Format_RGBA64);
    }

private:
    std::string dir_;
};

TEST_P(EditionWorkers, DrawsTheSameBytesWithOneTwoThreeAndEightWorkers)
{
    for (const bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "deep rows" : "8-bit rows");
        const QImage one = draw(1, deep, "one");
        ASSERT_FALSE(one.isNull());
        // 8 twice: two drawings with the same workers must match as well.
        for (const int workers : {2, 3, 8, 8}) {
            const QImage other = draw(workers, deep, "workers" + std::to_string(workers));
            EXPECT_TRUE(other == one) << workers << " workers";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, EditionWorkers, testing::ValuesIn(kEditions),
                         [](const testing::TestParamInfo<EditionChild>& row) { return std::string(row.param.edition); });

} // namespace
