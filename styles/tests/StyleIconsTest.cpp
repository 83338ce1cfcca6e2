// Style icons: the file layouts, the relative-name fallbacks and the reload on a scale change;
// the pixmap loaders' size and suffix rules.

#include "styles/PelqaStyle.h"
#include "styles/PixmapLoading.h"
#include "styles/StyleIcons.h"
#include "styles/tests/TestApplication.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Pelqa::Style {
namespace {

QString svgSquare(int side, const char* colour)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\">"
                          "<rect width=\"%1\" height=\"%1\" fill=\"%2\"/></svg>")
        .arg(side)
        .arg(QLatin1String(colour));
}

class StyleIconFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication::ensure();
        QApplication::setStyle(new PelqaStyle);
        QPixmapCache::clear();
    }

    QString write(const QString& name, const QByteArray& data)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }
    QString writeSvg(const QString& name, int side, const char* colour)
    {
        return write(name, svgSquare(side, colour).toUtf8());
    }
    QString writePng(const QString& name, QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(image.save(path));
        return path;
    }
    QString prefix(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    static QColor centre(const QIcon& icon, QIcon::Mode mode, QIcon::State state)
    {
        const QImage image = icon.pixmap(QSize(16, 16), mode, state).toImage();
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }

    QTemporaryDir m_dir;
};

TEST_F(StyleIconFiles, SvgStateSetFillsEveryModeAndFadesTheMissingDisabledImage)
{
    writeSvg(QStringLiteral("close-normal.svg"), 16, "#ff0000");
    writeSvg(QStringLiteral("close-normal-hovered.svg"), 16, "#00ff00");
    writeSvg(QStringLiteral("close-normal-clicked.svg"), 16, "#0000ff");
    const QIcon icon = iconByPrefixAbs(prefix("close"), QSize(), true);
    EXPECT_EQ(centre(icon, QIcon::Normal, QIcon::Off), QColor(255, 0, 0));
    EXPECT_EQ(centre(icon, QIcon::Active, QIcon::Off), QColor(0, 255, 0));
    EXPECT_EQ(centre(icon, QIcon::Selected, QIcon::Off), QColor(0, 0, 255));
    EXPECT_EQ(centre(icon, QIcon::Active, QIcon::On), QColor(0, 0, 255)) << "clicked is Active/On";
    const QColor disabled = centre(icon, QIcon::Disabled, QIcon::Off);
    EXPECT_NEAR(disabled.alphaF(), 0.25, 0.01);
    EXPECT_EQ(disabled.red(), 255);
}

TEST_F(StyleIconFiles, SimplePngSetSharesOneImageAndLeavesDisabledToQt)
{
    writePng(QStringLiteral("gear.png"), QSize(8, 8), Qt::red);
    const QIcon icon = iconByPrefixAbs(prefix("gear"), QSize(), true);
    for (const auto& [mode, state] : {std::pair{QIcon::Normal, QIcon::Off}, {QIcon::Active, QIcon::Off},
                                      {QIcon::Active, QIcon::On}})
        EXPECT_EQ(centre(icon, mode, state), QColor(Qt::red)) << mode << state;
    EXPECT_NE(centre(icon, QIcon::Disabled, QIcon::Off), QColor(Qt::red)) << "Qt derives a grey one";
}

TEST_F(StyleIconFiles, PngStateSetWithCheckedImages)
{
    writePng(QStringLiteral("t-normal.png"), QSize(8, 8), Qt::red);
    writePng(QStringLiteral("t-checked.png"), QSize(8, 8), Qt::blue);
    const QIcon icon = iconByPrefixAbs(prefix("t"), QSize(), true);
    EXPECT_EQ(centre(icon, QIcon::Selected, QIcon::Off), QColor(Qt::red));
    EXPECT_EQ(centre(icon, QIcon::Normal, QIcon::On), QColor(Qt::blue));
    EXPECT_EQ(centre(icon, QIcon::Selected, QIcon::On), QColor(Qt::blue));
}

TEST_F(StyleIconFiles, MissingFilesWarnAndGiveNullIcons)
{
    const MessageCapture messages;
    EXPECT_TRUE(iconByName(QString(), QSize()).isNull());
    EXPECT_TRUE(iconByName(QStringLiteral("std/no_such_icon"), QSize()).isNull());
    ASSERT_EQ(messages.lines().size(), 2);
    EXPECT_EQ(messages.lines()[0], QStringLiteral("Style::iconByPrefixAbs('-normal.png') is failed"));
    EXPECT_EQ(messages.lines()[1], QStringLiteral("Style::loadIconForEngine('std/no_such_icon') is failed"));
}

TEST_F(StyleIconFiles, LoadersHonourTheAskedSizeAndTheSuffix)
{
    const QString png = writePng(QStringLiteral("svgs/plain.png"), QSize(48, 40), Qt::red);
    EXPECT_EQ(loadScaledPixmap(png, QSize(24, 24), 1.0).size(), QSize(24, 24)) << "size counts at 1.0";
    EXPECT_EQ(loadScaledPixmap(png, QSize(24, 24), 1.5).size(), QSize(36, 36));
    EXPECT_EQ(loadScaledPixmap(png, QSize(), 1.5).size(), QSize(72, 60));
    EXPECT_EQ(loadScaledPixmap(png, QSize(), 1.0).size(), QSize(48, 40));

    QPixmap target;
    EXPECT_TRUE(loadPixmapFile(target, png)) << "\"svg\" in a directory name is no SVG file";
    EXPECT_EQ(target.size(), QSize(48, 40));
    const QString svg = writeSvg(QStringLiteral("mark.SVG"), 12, "#000000");
    EXPECT_TRUE(loadPixmapFile(target, svg));
    EXPECT_EQ(target.size(), QSize(12, 12));
    EXPECT_FALSE(loadPixmapFile(target, m_dir.filePath(QStringLiteral("none.svg"))));
    EXPECT_EQ(target.size(), QSize(12, 12)) << "a failed SVG load leaves the target alone";
}

TEST_F(StyleIconFiles, RelativeIconsFollowTheScaleAndFallBackToPelqaStyle)
{
    auto* engine = new StyleIconEngine(QStringLiteral("std/arrow_back"), QSize());
    const QIcon icon(engine);
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(16, 16));
    EXPECT_EQ(engine->loadCount(), 1);

    auto* scaled = new PelqaStyle;
    scaled->setScale(2.0);
    QApplication::setStyle(scaled);
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(32, 32));
    icon.pixmap(QSize(64, 64));
    EXPECT_EQ(engine->loadCount(), 2) << "reloaded once for the new scale";

    // The dark look has no icons of its own; PelqaStyle's are used.
    QApplication::setStyle(new DarkStyle);
    EXPECT_FALSE(iconByName(QStringLiteral("std/MessageBoxWarning"), QSize()).isNull());
    EXPECT_EQ(styleFilePath(QStringLiteral("skin/a.png")), QStringLiteral(":/Styles/DarkStyle/skin/a.png"));
    EXPECT_EQ(styleFilePath(QStringLiteral(":/x")), QStringLiteral(":/x"));
}

TEST_F(StyleIconFiles, StyledButtonCarriesItsHintsAndIcon)
{
    writeSvg(QStringLiteral("b-normal.svg"), 10, "#ff0000");
    QPushButton button;
    setupStyledButton(&button, prefix("b").toUtf8(), "AboutButton", QSize());
    EXPECT_EQ(button.property("pelqaShape").toString(), QStringLiteral("AboutButton"));
    EXPECT_EQ(button.property("pelqaIcon").toString(), prefix("b"));
    EXPECT_FALSE(button.property("pelqaIconSize").toSize().isValid());
    EXPECT_FALSE(button.icon().isNull());
}

} // namespace
} // namespace Pelqa::Style
