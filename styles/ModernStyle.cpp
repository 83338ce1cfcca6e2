#include "styles/ModernStyle.h"

#include "styles/FakeEnabledScope.h"
#include "styles/ModernDrawing.h"
#include "styles/PixmapLoading.h"
#include "styles/StylePolish.h"
#include "styles/StyleShapes.h"
#include "styles/UIScale.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QListView>
#include <QMenuBar>
#include <QPixmapCache>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSpinBox>
#include <QSplitterHandle>
#include <QTabBar>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>

namespace Pelqa::Style {
namespace {

constexpr int boldWeight = 75;
constexpr int normalWeight = 50;

// The widgets whose text the modern look sets in bold.
bool takesBoldFont(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QPushButton*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QTreeView*>(w) || qobject_cast<const QListView*>(w);
}

// Sets only the weight, so every other attribute (the scaled pixel size above all) keeps
// following the application font when the scale changes.
void setFontWeight(QWidget* w, int weight)
{
    QFont font = w->font();
    font.setWeight(weight);
    w->setFont(font);
}

// Gives the weight back to the inherited font.
void clearFontWeight(QWidget* w)
{
    QFont font = w->font();
    font.setWeight(normalWeight);
    font.resolve(font.resolve() & ~uint(QFont::WeightResolved));
    w->setFont(font);
}

// The box inside the kit's spin-box wrappers (PelqaSpinBox, PelqaSpinBoxDbl), found by the
// wrappers' common class name so that the styles need not link the wrappers.
QAbstractSpinBox* wrappedSpinBox(QWidget* w)
{
    if (!w->inherits("Pelqa::GUI::SpinBoxWrapper"))
        return nullptr;
    return w->findChild<QAbstractSpinBox*>(QString(), Qt::FindDirectChildrenOnly);
}

// The combo-box and spin-box arrows, put into the cache before the first paint needs them.
void cacheArrowImages()
{
    const QString styleName = QApplication::style() ? QApplication::style()->objectName() : QString();
    for (const char* file : {"/components/arrow_down-checked.svg", "/components/arrow_down-normal.svg",
                             "/components/arrow_down-disabled.svg"}) {
        const QString key = QStringLiteral(":/Styles/") + styleName + QLatin1String(file);
        QPixmap pixmap;
        if (QPixmapCache::find(key, &pixmap))
            continue;
        if (loadPixmapFile(pixmap, key))
            QPixmapCache::insert(key, pixmap);
    }
}

} // namespace

ModernStyle::ModernStyle() : ModernStyle(QStringLiteral("ModernStyle"), QStringLiteral(":/Styles/ModernStyle/")) {}

ModernStyle::ModernStyle(const QString& name, const QString& resourceDirectory)
    : PelqaStyle(name, resourceDirectory)
{
}

ModernGray::ModernGray() : ModernStyle(QStringLiteral("ModernGray"), QStringLiteral(":/Styles/ModernGray/")) {}

void ModernStyle::polish(QWidget* w)
{
    if (hasShape(w, Shape::TopBar))
        polishTopBar(w, *this);
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        polishButtonIcon(button);
    if (tracksHover(w) || qobject_cast<QToolButton*>(w) || qobject_cast<QTreeView*>(w) ||
        qobject_cast<QListView*>(w))
        w->setAttribute(Qt::WA_Hover, true);
    if (takesBoldFont(w))
        setFontWeight(w, boldWeight);
    if (w->property("unBoldFont").toBool())
        setFontWeight(w, normalWeight);
    if (QAbstractSpinBox* inner = wrappedSpinBox(w))
        inner->setAlignment(Qt::AlignCenter);
    if (auto* spin = qobject_cast<QSpinBox*>(w))
        spin->setAlignment(Qt::AlignCenter);
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(w))
        spin->setAlignment(Qt::AlignCenter);
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        box->setFlat(true);
        box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    cacheArrowImages();
    if (qobject_cast<QMenuBar*>(w) || qobject_cast<QToolBar*>(w) || inToolBar(w))
        w->setBackgroundRole(QPalette::Window);
    watchBusyBar(w);
    scaleWidgetForStyle(w, false);
}

void ModernStyle::unpolish(QWidget* w)
{
    // Tool buttons, tree and list views keep their hover tracking, as under PelqaStyle.
    if (tracksHover(w))
        w->setAttribute(Qt::WA_Hover, false);
    // Every widget polish made bold goes back to the inherited weight.
    if (takesBoldFont(w))
        clearFontWeight(w);
    if (QAbstractSpinBox* inner = wrappedSpinBox(w))
        inner->setAlignment(Qt::AlignLeft);
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(w))
        spin->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        box->setFlat(false);
        box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (qobject_cast<QMenuBar*>(w) || qobject_cast<QToolBox*>(w) || qobject_cast<QToolBar*>(w) ||
        inToolBar(w))
        w->setBackgroundRole(QPalette::Button);
    unwatchBusyBar(w);
}

// ---- Dispatchers -------------------------------------------------------------------------
// Each override hands the call to its family (ModernDrawing.h); what the family does not answer
// goes to PelqaStyle. The fake-disabled state is handled here, once for every element.

void ModernStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    const FakeEnabledScope fakeEnabled(option, widget);
    if (!drawModernPrimitive(*this, element, option, painter, widget))
        PelqaStyle::drawPrimitive(element, option, painter, widget);
}

void ModernStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    const FakeEnabledScope fakeEnabled(option, widget);
    if (!drawModernControl(*this, element, option, painter, widget))
        PelqaStyle::drawControl(element, option, painter, widget);
}

void ModernStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const
{
    const FakeEnabledScope fakeEnabled(option, widget);
    if (!drawModernComplexControl(*this, control, option, painter, widget))
        PelqaStyle::drawComplexControl(control, option, painter, widget);
}

QRect ModernStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    if (const auto rect = modernSubElementRect(*this, element, option, widget))
        return *rect;
    return PelqaStyle::subElementRect(element, option, widget);
}

QRect ModernStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                  SubControl subControl, const QWidget* widget) const
{
    if (const auto rect = modernSubControlRect(*this, control, option, subControl, widget))
        return *rect;
    return PelqaStyle::subControlRect(control, option, subControl, widget);
}

int ModernStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (const auto value = modernPixelMetric(*this, metric, option, widget))
        return *value;
    return PelqaStyle::pixelMetric(metric, option, widget);
}

QSize ModernStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                    const QWidget* widget) const
{
    if (const auto size = modernSizeFromContents(*this, type, option, contentsSize, widget))
        return *size;
    return PelqaStyle::sizeFromContents(type, option, contentsSize, widget);
}

int ModernStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const
{
    if (const auto value = modernStyleHint(*this, hint, option, widget, returnData))
        return *value;
    return BaseStyle::styleHint(hint, option, widget, returnData);
}

} // namespace Pelqa::Style
