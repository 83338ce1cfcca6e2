// A few gallery cells, drawn by each style of the kit, against reference pictures kept in the
// repository, so that any change of the drawing shows up in review; the skin metrics of the
// installed style at the same scales; and the whole gallery at each scale, whose rows must get
// at least the size they ask for. The cells hold no text: their pixels depend on the style
// alone, not on the fonts of the machine.

#include "styles/UIScale.h"
#include "tools/stylegallery/GalleryWidgets.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmapCache>
#include <QStyle>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace Pelqa::Gallery {
namespace {

QApplication& application()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "pelqa_gallery_reference_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a function-local application would be torn down among the exit-time
    // destructors, after some of Qt's own globals, and its cleanup routines then crash.
    static auto* app = new QApplication(argc, argv);
    return *app;
}

const char* const checkedRows[] = {"Indicators", "Empty combo box", "Sliders", "Plain progress", "Scroll bars",
                                   "Modern frames", "Old-style slider"};

// Each style with its check-box skin's designed size.
struct StyleCase {
    const char* name;
    int indicator;
};
const StyleCase styles[] = {{"PelqaStyle", 12}, {"ModernStyle", 14}, {"ModernGray", 14}};
const char* const lookNames[] = {"enabled", "disabled", "fakedisabled"};

// PelqaStyle's pictures keep their plain names; the other styles' start with the style's name.
QString fileName(const QString& style, const QString& row, int look, double scale)
{
    QString slug = row.toLower();
    slug.replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString prefix = style == QLatin1String("PelqaStyle") ? QString() : style.toLower() + QLatin1Char('-');
    return prefix + QStringLiteral("%1-%2-%3.png").arg(slug, QLatin1String(lookNames[look]), QString::number(scale, 'f', 1));
}

// Pixels that differ by more than a rounding step in any channel.
int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2
                || std::abs(qBlue(p) - qBlue(q)) > 2 || std::abs(qAlpha(p) - qAlpha(q)) > 2)
                ++count;
        }
    return count;
}

void checkCellsAt(const StyleCase& styleCase, double scale)
{
    application();
    const QString styleName = QString::fromLatin1(styleCase.name);
    Style::applyUIScale(Style::createStyle(styleName), scale);
    if (Style::currentUIScale() != scale)
        GTEST_SKIP() << "this screen cannot show scale " << scale << " (run under Xvfb)";
    SCOPED_TRACE(styleCase.name);
    // Skins are loaded at the scale already: their metrics are the designed sizes times the
    // scale, the size grip's shadow rows taken off once.
    const QStyle* style = QApplication::style();
    ASSERT_EQ(style->objectName(), styleName);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_IndicatorWidth), int(styleCase.indicator * scale));
    EXPECT_EQ(style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight), int(styleCase.indicator * scale));
    EXPECT_EQ(style->pixelMetric(QStyle::PM_SizeGripSize), int(16 * scale));

    // The whole gallery: no row squeezed below the size it asks for, whatever the screen.
    {
        const auto gallery = buildGallery();
        gallery->show();
        fitToSizeHint(*gallery);
        const QSize fitted = gallery->size();
        // On an X server the window's size comes back in configure events; on a busy machine
        // one from the moment it was mapped can arrive after the resize and shrink it for a
        // while, so the rows are measured once the size the layout asked for has come back.
        QElapsedTimer settling;
        settling.start();
        do
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        while (gallery->size() != fitted && settling.elapsed() < 5000);
        EXPECT_EQ(rowsBelowSizeHint(*gallery).join(QStringLiteral(", ")).toStdString(), "");
    }

    const bool update = qEnvironmentVariableIntValue("PELQA_UPDATE_GALLERY_REFERENCES") == 1;
    const QDir references(QStringLiteral(PELQA_GALLERY_REFERENCES));
    QDir().mkpath(QStringLiteral(PELQA_GALLERY_ACTUAL));
    const QDir actualDir(QStringLiteral(PELQA_GALLERY_ACTUAL));

    for (const char* rowName : checkedRows) {
        const GalleryRow* row = findGalleryRow(QString::fromLatin1(rowName));
        ASSERT_NE(row, nullptr) << rowName;
        for (int look = 0; look < 3; ++look) {
            const auto cell = makeGalleryCell(*row, static_cast<CellLook>(look));
            cell->show();
            cell->adjustSize();
            QApplication::processEvents();
            const QImage actual = cell->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            const QString name = fileName(styleName, row->name, look, scale);
            if (update) {
                ASSERT_TRUE(actual.save(references.filePath(name))) << qPrintable(name);
                continue;
            }
            const QImage expected = QImage(references.filePath(name)).convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(expected.isNull()) << "missing reference " << qPrintable(references.filePath(name));
            if (expected.size() != actual.size() || differingPixels(expected, actual) != 0) {
                actual.save(actualDir.filePath(name));
                ADD_FAILURE() << qPrintable(name) << " differs from its reference; the drawing is in "
                              << qPrintable(actualDir.filePath(name));
            }
        }
    }
}

TEST(GalleryReference, CellsMatchAtScale1)
{
    for (const StyleCase& style : styles)
        checkCellsAt(style, 1.0);
}

TEST(GalleryReference, CellsMatchAtScale2)
{
    for (const StyleCase& style : styles)
        checkCellsAt(style, 2.0);
}

} // namespace
} // namespace Pelqa::Gallery
