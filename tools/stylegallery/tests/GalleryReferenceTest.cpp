// A few gallery cells, drawn by each style of the kit, against reference pictures kept in the
// repository, so that any change of the drawing shows up in review; the skin metrics of the
// installed style at the same scales; and the whole gallery at each scale, whose rows must get
// at least the size they ask for. The cells hold no text: their pixels depend on the style
// alone, not on the fonts of the machine.

#include "styles/UIScale.h"
#include "styles/tests/TestImages.h"
#include "tools/stylegallery/GalleryWidgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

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
        for (int x = 0; x < a.width(); ++x)
            count += Style::farApart(a.pixel(x, y), b.pixel(x, y));
    return count;
}

// A gallery cell of the row in the look, shown at the size it asks for.
std::unique_ptr<QWidget> shownCell(const GalleryRow& row, int look)
{
    auto cell = makeGalleryCell(row, static_cast<CellLook>(look));
    cell->show();
    cell->adjustSize();
    QApplication::processEvents();
    return cell;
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
            const auto cell = shownCell(*row, look);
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

    // The tab widgets' panes are framed on all four sides, inside the widget (a line past its
    // edge is clipped away).
    for (const char* rowName : {"Triangular tabs", "Rounded tabs"}) {
        const GalleryRow* row = findGalleryRow(QString::fromLatin1(rowName));
        ASSERT_NE(row, nullptr) << rowName;
        for (int look = 0; look < 3; ++look) {
            const auto cell = shownCell(*row, look);
            auto* tabs = cell->findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            const QRect pane = tabPaneRect(tabs);
            ASSERT_FALSE(pane.isEmpty());
            const QImage picture = tabs->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(Style::openSides(picture, pane, qRound(2 * scale) + 1).join(QStringLiteral(", ")).toStdString(),
                      "")
                << rowName << ", " << lookNames[look];
        }
    }
}

// An icon that notes the smallest size it is drawn at, whatever draws it (QIcon::paint, or a
// pixmap taken for drawing); its copies note into the same record.
class NotingIconEngine : public QIconEngine {
public:
    NotingIconEngine(const QIcon& icon, std::shared_ptr<QSize> smallest) : m_icon(icon), m_smallest(std::move(smallest)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        note(m_icon.actualSize(rect.size(), mode, state));
        m_icon.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap = m_icon.pixmap(size, mode, state);
        note(pixmap.size());
        return pixmap;
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.actualSize(size, mode, state);
    }
    QIconEngine* clone() const override { return new NotingIconEngine(*this); }

private:
    void note(const QSize& size)
    {
        if (!m_smallest->isValid() || size.width() * size.height() < m_smallest->width() * m_smallest->height())
            *m_smallest = size;
    }

    QIcon m_icon;
    std::shared_ptr<QSize> m_smallest;
};

struct DrawnIcon {
    QString where;
    std::shared_ptr<QSize> smallest;
};

// Every icon shown in the gallery's enabled cells, in a fixed order, with the smallest size it
// was drawn at by the installed style.
std::vector<DrawnIcon> drawnIcons()
{
    std::vector<DrawnIcon> icons;
    const auto noting = [&icons](const QString& where, const QIcon& icon) {
        icons.push_back({where, std::make_shared<QSize>()});
        return QIcon(new NotingIconEngine(icon, icons.back().smallest));
    };
    std::vector<std::unique_ptr<QWidget>> cells;
    for (const GalleryRow& row : galleryRows()) {
        auto cell = makeGalleryCell(row, CellLook::Enabled);
        cell->show();
        fitToSizeHint(*cell);
        for (QWidget* w : cell->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            const QString where = row.name + QLatin1String(": ") + QLatin1String(w->metaObject()->className());
            for (QAction* action : w->actions())
                if (!action->icon().isNull())
                    action->setIcon(noting(where + QLatin1String(" action"), action->icon()));
            auto* button = qobject_cast<QAbstractButton*>(w);
            const auto* tool = qobject_cast<QToolButton*>(w);
            if (button && !button->icon().isNull() && !(tool && tool->defaultAction()))
                button->setIcon(noting(where, button->icon()));
        }
        cell->grab();
        cells.push_back(std::move(cell));
    }
    return icons;
}

// At scale 2 no icon is drawn smaller than at 1 (where a look fixes an icon size in unscaled
// pixels, it stays as it is).
TEST(GalleryReference, IconsAtScale2AreNoSmallerThanAt1)
{
    application();
    for (const StyleCase& styleCase : styles) {
        const QString styleName = QString::fromLatin1(styleCase.name);
        SCOPED_TRACE(styleCase.name);
        Style::applyUIScale(Style::createStyle(styleName), 2.0);
        if (Style::currentUIScale() != 2.0)
            GTEST_SKIP() << "this screen cannot show scale 2 (run under Xvfb)";
        const std::vector<DrawnIcon> at2 = drawnIcons();
        Style::applyUIScale(Style::createStyle(styleName), 1.0);
        const std::vector<DrawnIcon> at1 = drawnIcons();
        ASSERT_EQ(at1.size(), at2.size());
        ASSERT_FALSE(at1.empty());
        for (std::size_t i = 0; i < at1.size(); ++i) {
            const QSize one = *at1[i].smallest;
            const QSize two = *at2[i].smallest;
            EXPECT_TRUE(one.isValid() && two.isValid()) << qPrintable(at1[i].where) << ": not drawn";
            EXPECT_TRUE(two.width() >= one.width() && two.height() >= one.height())
                << qPrintable(at1[i].where) << ": " << one.width() << "x" << one.height() << " at 1, "
                << two.width() << "x" << two.height() << " at 2";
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
