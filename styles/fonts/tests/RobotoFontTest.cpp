// getRobotoFont: the bundled face is added once and named; without it the stand-in family is
// taken, again with a single attempt to add the face.

#include "styles/fonts/RobotoFont.h"

#include "resources/AppResources.h"
#include "styles/tests/TestApplication.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

#include <cstdlib>

namespace Pelqa::GUI {
namespace {

using Style::MessageCapture;
using Style::TestApplication;

// The family is decided once per process, so each case runs in a fresh child process.
void inFreshProcess(void (*body)())
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            std::exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

bool robotoInstalled()
{
    qputenv("PELQA_LOG_RULES", "default=debug;lib.gui=debug");
    TestApplication::ensure();
    return QFontDatabase().families().contains(QStringLiteral("Roboto"));
}

int countStarting(const QStringList& lines, const char* prefix)
{
    int n = 0;
    for (const QString& line : lines)
        n += line.startsWith(QLatin1String(prefix));
    return n;
}

void bundledFaceIsAddedOnce()
{
    const bool installed = robotoInstalled();
    MessageCapture messages;
    const QFont first = getRobotoFont();
    const QFont second = getRobotoFont();
    EXPECT_EQ(first.family(), QLatin1String("Roboto"));
    EXPECT_EQ(second.family(), QLatin1String("Roboto"));
    EXPECT_EQ(QFontInfo(first).family(), QLatin1String("Roboto")) << "the face itself is there";
    EXPECT_FALSE(first.bold());
    EXPECT_FALSE(first.italic());
    EXPECT_EQ(countStarting(messages.lines(), "getRobotoFont(): add font, id0"), installed ? 0 : 1);
    if (!installed) {
        EXPECT_TRUE(messages.lines().contains(QStringLiteral("getRobotoFont(): \"Roboto\" not found true")))
            << messages.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(
            messages.lines().contains(QStringLiteral("getRobotoFont(): str_Robot set to \"Roboto\"")));
    }
}

void missingFaceFallsBackOnce()
{
    if (robotoInstalled())
        return; // nothing is added when the family is installed
    Resources::cleanupKit();
    MessageCapture messages;
    const QString standIn = QFontDatabase().font(QStringLiteral("Verdana"), QString(), 10).family();
    EXPECT_EQ(getRobotoFont().family(), standIn);
    EXPECT_EQ(getRobotoFont().family(), standIn);
    EXPECT_TRUE(messages.lines().contains(QStringLiteral("getRobotoFont(): \"Roboto\" not found false")));
    EXPECT_TRUE(messages.lines().contains(QStringLiteral("getRobotoFont(): add font, id0 -1")));
    EXPECT_EQ(countStarting(messages.lines(), "getRobotoFont(): add font, id0"), 1)
        << "a stand-in that is not installed either must not bring another attempt per call";
    Resources::initKit();
}

TEST(RobotoFont, BundledFaceIsAddedOnceAndNamesTheFamily)
{
    inFreshProcess(&bundledFaceIsAddedOnce);
}

TEST(RobotoFont, MissingFaceFallsBackToTheStandInOnce)
{
    inFreshProcess(&missingFaceFallsBackOnce);
}

} // namespace
} // namespace Pelqa::GUI
