// Interface scaling: every scaled size comes back exactly, whatever the order of scales; the
// scale grid and the style names.

#include "appkit/PelqaApplication.h"
#include "styles/ModernStyle.h"
#include "styles/PelqaStyle.h"
#include "styles/UIScale.h"
#include "styles/oldstyle/PelqaOldStyle.h"
#include "styles/tests/TestApplication.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <typeinfo>

namespace Pelqa::Style {
namespace {

constexpr int unlimited = 16777215;

// Everything scaleWidget touches, in one comparable record.
struct Sizes {
    QSize windowMin, windowMax, buttonMin, buttonMax, labelMax;
    QMargins outerMargins, gridMargins;
    int outerSpacing, innerSpacing, gridV, gridH, formV, formH;
    int row0, row1, column0;
    bool operator==(const Sizes&) const = default;
};

struct Tree {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPushButton* button;
    QLabel* label;
    QVBoxLayout* outer;
    QHBoxLayout* inner;
    QGridLayout* grid;
    QFormLayout* form;

    Tree()
    {
        window->setMinimumSize(301, 203);
        window->setMaximumSize(unlimited, 907);
        outer = new QVBoxLayout(window.get());
        outer->setContentsMargins(20, 10, 19, 7);
        outer->setSpacing(7);
        inner = new QHBoxLayout;
        inner->setSpacing(5);
        outer->addLayout(inner);
        button = new QPushButton(QStringLiteral("OK"));
        button->setFixedSize(113, 101);
        inner->addWidget(button);
        label = new QLabel(QStringLiteral("text"));
        label->setMaximumWidth(545);
        inner->addWidget(label);
        grid = new QGridLayout;
        grid->setContentsMargins(3, 3, 3, 3);
        grid->setVerticalSpacing(3);
        grid->setHorizontalSpacing(9);
        grid->addWidget(new QLabel(QStringLiteral("a")), 0, 0);
        grid->addWidget(new QLabel(QStringLiteral("b")), 1, 1);
        grid->setRowMinimumHeight(0, 17);
        grid->setRowMinimumHeight(1, 0);
        grid->setColumnMinimumWidth(0, 33);
        outer->addLayout(grid);
        form = new QFormLayout;
        form->setVerticalSpacing(5);
        form->setHorizontalSpacing(11);
        form->addRow(QStringLiteral("x"), new QLabel(QStringLiteral("y")));
        outer->addLayout(form);
    }

    Sizes sizes() const
    {
        return {window->minimumSize(), window->maximumSize(), button->minimumSize(),
                button->maximumSize(), label->maximumSize(), outer->contentsMargins(),
                grid->contentsMargins(), outer->spacing(), inner->spacing(),
                grid->verticalSpacing(), grid->horizontalSpacing(), form->verticalSpacing(),
                form->horizontalSpacing(), grid->rowMinimumHeight(0), grid->rowMinimumHeight(1),
                grid->columnMinimumWidth(0)};
    }
};

TEST(UIScale, ScalingBackToOneRestoresEverySizeExactly)
{
    TestApplication::ensure();
    Tree tree;
    const Sizes original = tree.sizes();

    scaleWidget(tree.window.get(), true, 2.0);
    const Sizes doubled = tree.sizes();
    EXPECT_EQ(doubled.windowMin, QSize(602, 406));
    EXPECT_EQ(doubled.windowMax, QSize(unlimited, 1814)) << "the unlimited side stays unlimited";
    EXPECT_EQ(doubled.buttonMax, QSize(226, 202));
    EXPECT_EQ(doubled.outerMargins, QMargins(40, 20, 38, 14));
    EXPECT_EQ(doubled.outerSpacing, 14);
    EXPECT_EQ(doubled.innerSpacing, 10);
    EXPECT_EQ(doubled.gridV, 6);
    EXPECT_EQ(doubled.formH, 22);
    EXPECT_EQ(doubled.row0, 34);
    EXPECT_EQ(doubled.column0, 66);

    scaleWidget(tree.window.get(), true, 1.25);
    EXPECT_EQ(tree.window->minimumSize(), QSize(376, 253)) << "from the unscaled size, truncated";
    EXPECT_EQ(tree.outer->contentsMargins(), QMargins(25, 12, 23, 8));

    scaleWidget(tree.window.get(), true, 1.0);
    EXPECT_EQ(tree.sizes(), original);

    for (int i = 0; i < 20; ++i)
        scaleWidget(tree.window.get(), true, i % 2 ? 1.5 : 2.75);
    scaleWidget(tree.window.get(), true, 1.0);
    EXPECT_EQ(tree.sizes(), original) << "no drift after many changes";
}

TEST(UIScale, OnlyWhatIsWorthScalingIsRemembered)
{
    TestApplication::ensure();
    QWidget plain;
    auto* layout = new QHBoxLayout(&plain);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget ignored(&plain);
    ignored.setProperty("IgnoreScale", true);
    ignored.setMinimumSize(10, 10);
    QWidget child(&ignored);
    child.setMinimumSize(10, 10);

    scaleWidget(&plain, true, 2.0);
    EXPECT_FALSE(plain.property("MinSizeScaled").isValid());
    EXPECT_FALSE(plain.property("MaxSizeScaled").isValid());
    EXPECT_FALSE(layout->property("SpacingScaled").isValid());
    EXPECT_FALSE(layout->property("MarginsScaled").isValid());
    EXPECT_EQ(layout->spacing(), 0);
    EXPECT_EQ(ignored.minimumSize(), QSize(10, 10)) << "IgnoreScale keeps its own size";
    EXPECT_EQ(child.minimumSize(), QSize(20, 20)) << "but its children are scaled";

    scaleWidget(&plain, false, 1.5);
    EXPECT_EQ(child.minimumSize(), QSize(20, 20)) << "not recursive: children keep their size";
}

TEST(UIScale, GridWhoseRowCountChangedKeepsItsRows)
{
    TestApplication::ensure();
    QWidget window;
    auto* grid = new QGridLayout(&window);
    grid->setRowMinimumHeight(0, 10);
    scaleWidget(&window, false, 2.0);
    EXPECT_EQ(grid->rowMinimumHeight(0), 20);
    grid->setRowMinimumHeight(1, 30); // a row more than remembered
    scaleWidget(&window, false, 1.0);
    EXPECT_EQ(grid->rowMinimumHeight(0), 20);
    EXPECT_EQ(grid->rowMinimumHeight(1), 30);
}

TEST(UIScale, LayoutThatFixesSizesKeepsTheWidgetsSizes)
{
    TestApplication::ensure();
    QWidget window;
    window.setMinimumSize(50, 50);
    auto* layout = new QVBoxLayout(&window);
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    scaleWidget(&window, false, 2.0);
    EXPECT_FALSE(window.property("MinSizeScaled").isValid());
}

TEST(UIScale, ScaleGrid)
{
    const struct {
        double in, out;
    } cases[] = {{1.0, 1.0}, {1.1, 1.0}, {1.125, 1.25}, {1.333, 1.25}, {1.9, 2.0},
                 {2.0, 2.0}, {2.2, 2.0}, {2.25, 2.5}, {2.74, 2.5}, {2.75, 3.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(roundToScaleGrid(c.in), c.out) << c.in;
}

TEST(UIScale, StyleByName)
{
    TestApplication::ensure();
    const struct {
        const char* name;
        const std::type_info& type;
        const char* objectName;
        const char* resourcePath;
    } cases[] = {
        {"PelqaStyle", typeid(PelqaStyle), "PelqaStyle", ":/Styles/PelqaStyle/"},
        {"DarkStyle", typeid(DarkStyle), "DarkStyle", ":/Styles/DarkStyle/"},
        {"MidStyle", typeid(MidStyle), "MidStyle", ":/Styles/MidStyle/"},
        {"ModernStyle", typeid(ModernStyle), "ModernStyle", ":/Styles/ModernStyle/"},
        {"ModernGray", typeid(ModernGray), "ModernGray", ":/Styles/ModernGray/"},
        {"PelqaOldStyle", typeid(PelqaOldStyle), "PelqaOldStyle", ":/OldStyle/"},
        // Names are exact: another letter case or an unknown name gives the default style.
        {"moderngray", typeid(PelqaStyle), "PelqaStyle", ":/Styles/PelqaStyle/"},
        {"pelqaoldstyle", typeid(PelqaStyle), "PelqaStyle", ":/Styles/PelqaStyle/"},
        {"", typeid(PelqaStyle), "PelqaStyle", ":/Styles/PelqaStyle/"},
        {"Fusion", typeid(PelqaStyle), "PelqaStyle", ":/Styles/PelqaStyle/"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QStyle> style(createStyle(QString::fromLatin1(c.name)));
        ASSERT_TRUE(style) << c.name;
        EXPECT_EQ(typeid(*style), c.type) << c.name;
        EXPECT_EQ(style->objectName(), QLatin1String(c.objectName)) << c.name;
        EXPECT_EQ(style->property("ResourcePath").toString(), QLatin1String(c.resourcePath)) << c.name;
    }
}

// The offscreen screen is 800 x 600, which fits nothing above 1.0; other screens are tested
// under Xvfb (ScreenScaleTest.cpp).
TEST(UIScale, EveryRequestOnTheSmallScreenGivesOneAndAFreshStyleIsInstalled)
{
    TestApplication::ensure();
    auto* app = PelqaApplication::instance();
    ASSERT_TRUE(app);
    QSignalSpy styleChanges(app, &PelqaApplication::styleChanged);
    const double requests[] = {2.0, 0.0, -1.0, std::nan(""), 1e300,
                               std::numeric_limits<double>::infinity()};
    for (const double request : requests) {
        QStyle* installed = applyUIScale(createStyle(QStringLiteral("PelqaStyle")), request);
        EXPECT_EQ(installed, QApplication::style());
        EXPECT_DOUBLE_EQ(currentUIScale(), 1.0) << request;
        EXPECT_DOUBLE_EQ(app->styleScale(), 1.0) << "the application keeps the scale in force";
    }
    EXPECT_EQ(styleChanges.count(), int(std::size(requests))) << "every installation is announced";
    const QPointer<QStyle> before = QApplication::style();
    QStyle* after = applyUIScale(before, 1.0);
    EXPECT_NE(after, before.data()) << "re-applying the installed style must install a new one";
    EXPECT_EQ(QApplication::style(), after);
    EXPECT_TRUE(before.isNull()) << "the old style is deleted with its replacement";
}

TEST(UIScale, ApplicationFontFollowsTheScaleFromItsUnscaledSize)
{
    QApplication& app = TestApplication::ensure();
    auto* style = static_cast<PelqaStyle*>(createStyle(QStringLiteral("PelqaStyle")));
    QApplication::setStyle(style);
    EXPECT_EQ(QApplication::font().pixelSize(), 12);
    app.setProperty("FontSizeScaled", 11);
    style->setScale(1.5);
    applyFontSizeScaled(&app);
    EXPECT_EQ(QApplication::font().pixelSize(), 16);
    style->setScale(1.0);
    applyFontSizeScaled(&app);
    EXPECT_EQ(QApplication::font().pixelSize(), 11);
}

} // namespace
} // namespace Pelqa::Style
