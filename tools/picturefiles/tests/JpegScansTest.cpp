// The scans of a JPEG are counted as the decoder reads them, whatever a damaged or hostile file
// puts in front of them: a scan the count misses is decoded all the same, over the whole picture.

#include "tools/picturefiles/JpegScans.h"
#include "tools/picturefiles/tests/TestFiles.h"

#include <QBuffer>
#include <QByteArray>

#include <gtest/gtest.h>

#include <string>

namespace {

using Pelqa::PictureTest::jpegWithScans;

struct ScansCase {
    std::string name;
    // Put right after the start-of-image marker of a progressive JPEG of 300 scans.
    std::string afterStart;
    int64_t scans;
};

int64_t scansIn(const std::string& bytes)
{
    QBuffer device;
    device.setData(QByteArray::fromStdString(bytes));
    device.open(QIODevice::ReadOnly);
    return Pelqa::PictureFiles::jpegScans(device);
}

TEST(JpegScans, AreCountedAsTheDecoderReadsThem)
{
    const std::string jpeg = jpegWithScans(300);
    const ScansCase cases[] = {
        {"nothing", "", 300},
        // A length below the two bytes it takes: the decoder skips nothing and reads on.
        {"application_segment_of_length_0", std::string("\xFF\xE3\x00\x00", 4), 300},
        {"comment_of_length_1", std::string("\xFF\xFE\x00\x01", 4), 300},
        // Values below the first frame marker have no segment: what follows as a length is none.
        {"marker_01_then_a_long_length", std::string("\xFF\x01\xFF\xFF", 4), 300},
        {"marker_02_then_a_long_length", std::string("\xFF\x02\xFF\xFF", 4), 300},
        {"marker_BF_then_a_long_length", std::string("\xFF\xBF\xFF\xFF", 4), 300},
        // A comment whose length covers the whole file: the decoder skips it all, and so no scan.
        {"comment_over_everything", std::string("\xFF\xFE\xFF\xFF", 4), 0},
    };
    for (const ScansCase& c : cases)
        EXPECT_EQ(scansIn(jpeg.substr(0, 2) + c.afterStart + jpeg.substr(2)), c.scans) << c.name;
}

} // namespace
