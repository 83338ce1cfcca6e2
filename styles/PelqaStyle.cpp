#include "styles/PelqaStyle.h"

#include "styles/PelqaDrawing.h"

#include "styles/ExtendedColorRole.h"
#include "styles/FakeEnabledScope.h"
#include "styles/PixmapLoading.h"
#include "styles/StyleIcons.h"
#include "styles/StylePolish.h"
#include "styles/StyleResources.h"
#include "styles/StyleShapes.h"
#include "styles/UIScale.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QMenuBar>
#include <QPixmapCache>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSplitterHandle>
#include <QStyleOption>
#include <QTabBar>
#include <QTimerEvent>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>

#include <algorithm>

namespace Pelqa::Style {

namespace {

constexpr int animationPeriodMs = 40;

const QString pelqaDirectory = QStringLiteral(":/Styles/PelqaStyle/");
const QString darkDirectory = QStringLiteral(":/Styles/DarkStyle/");

struct StandardIconName {
    QStyle::StandardPixmap pixmap;
    const char* name;
};

constexpr StandardIconName standardIconNames[] = {
    {QStyle::SP_MessageBoxInformation, "std/MessageBoxInformation"},
    {QStyle::SP_MessageBoxWarning, "std/MessageBoxWarning"},
    {QStyle::SP_MessageBoxCritical, "std/MessageBoxCritical"},
    {QStyle::SP_MessageBoxQuestion, "std/MessageBoxQuestion"},
    {QStyle::SP_FileDialogToParent, "std/to_parent"},
    {QStyle::SP_FileDialogNewFolder, "std/new_folder"},
    {QStyle::SP_FileDialogDetailedView, "std/view_detail"},
    {QStyle::SP_FileDialogContentsView, "std/view_thumb"},
    {QStyle::SP_FileDialogListView, "std/view_list"},
    {QStyle::SP_ArrowBack, "std/arrow_back"},
    {QStyle::SP_ArrowForward, "std/arrow_forward"},
};

} // namespace

PelqaStyle::PelqaStyle() : PelqaStyle(QStringLiteral("PelqaStyle"), pelqaDirectory) {}

PelqaStyle::PelqaStyle(const QString& name, const QString& resourceDirectory)
{
    setObjectName(name);
    setProperty("ResourcePath", resourceDirectory);
    initStyleResources();
}

PelqaStyle::~PelqaStyle() = default;

DarkStyle::DarkStyle() : PelqaStyle(QStringLiteral("DarkStyle"), darkDirectory) {}

MidStyle::MidStyle() : PelqaStyle(QStringLiteral("MidStyle"), QStringLiteral(":/Styles/MidStyle/")) {}

QString PelqaStyle::resourcePath() const
{
    return property("ResourcePath").toString();
}

bool PelqaStyle::loadPixmap(const char* name, QPixmap& out) const
{
    const QString relative = QString::fromUtf8(name);
    const QString key = resourcePath() + relative;
    if (QPixmapCache::find(key, &out))
        return true;
    QStringList candidates{key};
    // The grey and mid looks borrow what they lack from the dark one; every look ends at
    // PelqaStyle's own skins.
    const QString installed = QApplication::style() ? QApplication::style()->objectName() : QString();
    if (installed == QLatin1String("ModernGray") || installed == QLatin1String("MidStyle"))
        candidates << darkDirectory + relative;
    candidates << pelqaDirectory + relative;
    for (const QString& file : candidates) {
        if (loadPixmapFile(out, file)) {
            // Under the first key, so the next lookup is answered from the cache at once.
            QPixmapCache::insert(key, out);
            return true;
        }
    }
    return false;
}

const ExtendedPalette* PelqaStyle::extendedPalette() const
{
    if (!m_extendedPalette)
        m_extendedPalette = std::make_unique<ExtendedPalette>(
            loadExtendedPaletteFile(resourcePath() + QLatin1String("Extended.palette")));
    return m_extendedPalette.get();
}

QPalette PelqaStyle::standardPalette() const
{
    if (!m_standardPalette)
        m_standardPalette = std::make_unique<QPalette>(
            loadStandardPaletteFile(resourcePath() + QLatin1String("Standard.palette")));
    return *m_standardPalette;
}

void PelqaStyle::polish(QWidget* w)
{
    if (hasShape(w, Shape::TopBar))
        polishTopBar(w, *this);
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        polishButtonIcon(button);
    if (tracksHover(w) || qobject_cast<QToolButton*>(w))
        w->setAttribute(Qt::WA_Hover, true);
    if (qobject_cast<QMenuBar*>(w) || qobject_cast<QToolBar*>(w) || inToolBar(w))
        w->setBackgroundRole(QPalette::Window);
    watchBusyBar(w);
    scaleWidgetForStyle(w, false);
}

void PelqaStyle::unpolish(QWidget* w)
{
    // Tool buttons keep their hover tracking: their auto-raise look needs it in any style.
    if (tracksHover(w))
        w->setAttribute(Qt::WA_Hover, false);
    if (qobject_cast<QMenuBar*>(w) || qobject_cast<QToolBox*>(w) || qobject_cast<QToolBar*>(w) ||
        inToolBar(w))
        w->setBackgroundRole(QPalette::Button);
    unwatchBusyBar(w);
}

void PelqaStyle::polish(QApplication* application)
{
    applyFontSizeScaled(application);
    BaseStyle::polish(application);
}

QIcon PelqaStyle::standardIcon(StandardPixmap standardPixmap, const QStyleOption* option,
                               const QWidget* widget) const
{
    for (const auto& entry : standardIconNames) {
        if (entry.pixmap != standardPixmap)
            continue;
        const QString name = QString::fromLatin1(entry.name);
        const QIcon icon = iconByName(name, QSize(-1, -1));
        if (icon.isNull())
            break;
        // Remembered on the button, so that a later polish under another style or scale can
        // rebuild the same icon by name.
        if (auto* button = qobject_cast<const QAbstractButton*>(widget))
            const_cast<QAbstractButton*>(button)->setProperty("pelqaIcon", name);
        return icon;
    }
    return BaseStyle::standardIcon(standardPixmap, option, widget);
}

QPixmap PelqaStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                        const QStyleOption* option) const
{
    // A fake-disabled palette has the same Active and Disabled text colour: draw such an icon
    // as an active one.
    if (mode == QIcon::Disabled && option &&
        option->palette.color(QPalette::Active, QPalette::WindowText) ==
            option->palette.color(QPalette::Disabled, QPalette::WindowText))
        return BaseStyle::generatedIconPixmap(QIcon::Active, pixmap, option);
    return BaseStyle::generatedIconPixmap(mode, pixmap, option);
}

bool PelqaStyle::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (auto* bar = qobject_cast<QProgressBar*>(watched)) {
            m_busyBars.append(bar);
            if (m_busyBars.size() == 1) {
                m_animationClock.start();
                m_timerId = startTimer(animationPeriodMs, Qt::CoarseTimer);
            }
        }
        break;
    case QEvent::Hide:
    case QEvent::Destroy:
        if (!m_busyBars.isEmpty()) {
            dropBusyBars([watched](const QObject* bar) { return !bar || bar == watched; });
            stopAnimationWhenIdle();
        }
        break;
    default:
        break;
    }
    return false;
}

template <typename Predicate>
void PelqaStyle::dropBusyBars(Predicate drop)
{
    m_busyBars.erase(std::remove_if(m_busyBars.begin(), m_busyBars.end(),
                                    [&drop](const QPointer<QWidget>& bar) { return drop(bar.data()); }),
                     m_busyBars.end());
}

void PelqaStyle::stopAnimationWhenIdle()
{
    if (m_busyBars.isEmpty() && m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void PelqaStyle::watchBusyBar(QWidget* bar)
{
    if (qobject_cast<QProgressBar*>(bar))
        bar->installEventFilter(this);
}

void PelqaStyle::unwatchBusyBar(QWidget* bar)
{
    if (!qobject_cast<QProgressBar*>(bar))
        return;
    bar->removeEventFilter(this);
    // A bar that gets another style while shown sends this style no Hide: without its filter
    // it would stay listed and keep the clock running for good.
    dropBusyBars([bar](const QObject* listed) { return !listed || listed == bar; });
    stopAnimationWhenIdle();
}

void PelqaStyle::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId && m_timerId != 0) {
        m_animationStep = static_cast<int>(m_animationClock.elapsed() / animationPeriodMs);
        dropBusyBars([](const QObject* bar) { return !bar; });
        for (const QPointer<QWidget>& widget : std::as_const(m_busyBars)) {
            const auto* bar = qobject_cast<const QProgressBar*>(widget.data());
            if (bar && bar->minimum() == 0 && bar->maximum() == 0)
                widget->update();
        }
        stopAnimationWhenIdle();
    }
    event->ignore();
}

// ---- Dispatchers -------------------------------------------------------------------------
// Each override hands the call to its element family (PelqaDrawing.h); what a family does not
// answer goes to the base style. The fake-disabled state is handled here, once for every element.

void PelqaStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const
{
    const FakeEnabledScope fakeEnabled(option, widget);
    if (!drawPelqaPrimitive(*this, element, option, painter, widget))
        BaseStyle::drawPrimitive(element, option, painter, widget);
}

void PelqaStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    const FakeEnabledScope fakeEnabled(option, widget);
    if (!drawPelqaControl(*this, element, option, painter, widget))
        BaseStyle::drawControl(element, option, painter, widget);
}

void PelqaStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const
{
    const FakeEnabledScope fakeEnabled(option, widget);
    if (!drawPelqaComplexControl(*this, control, option, painter, widget))
        BaseStyle::drawComplexControl(control, option, painter, widget);
}

void PelqaStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                              bool enabled, const QString& text, QPalette::ColorRole textRole) const
{
    drawPelqaItemText(*this, painter, rect, flags, palette, enabled, text, textRole);
}

QRect PelqaStyle::subElementRect(SubElement element, const QStyleOption* option,
                                 const QWidget* widget) const
{
    if (const auto rect = pelqaSubElementRect(*this, element, option, widget))
        return *rect;
    return BaseStyle::subElementRect(element, option, widget);
}

QStyle::SubControl PelqaStyle::hitTestComplexControl(ComplexControl control,
                                                     const QStyleOptionComplex* option,
                                                     const QPoint& position,
                                                     const QWidget* widget) const
{
    if (const auto hit = pelqaHitTest(*this, control, option, position, widget))
        return *hit;
    return BaseStyle::hitTestComplexControl(control, option, position, widget);
}

QRect PelqaStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                 SubControl subControl, const QWidget* widget) const
{
    if (const auto rect = pelqaSubControlRect(*this, control, option, subControl, widget))
        return *rect;
    return BaseStyle::subControlRect(control, option, subControl, widget);
}

int PelqaStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (const auto value = pelqaPixelMetric(*this, metric, option, widget))
        return *value;
    return BaseStyle::pixelMetric(metric, option, widget);
}

QSize PelqaStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                   const QSize& contentsSize, const QWidget* widget) const
{
    if (const auto size = pelqaSizeFromContents(*this, type, option, contentsSize, widget))
        return *size;
    return BaseStyle::sizeFromContents(type, option, contentsSize, widget);
}

int PelqaStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const
{
    if (const auto value = pelqaStyleHint(*this, hint, option, widget, returnData))
        return *value;
    return BaseStyle::styleHint(hint, option, widget, returnData);
}

int PelqaStyle::layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                              Qt::Orientation orientation, const QStyleOption*, const QWidget*) const
{
    return pelqaLayoutSpacing(control1, control2, orientation);
}

} // namespace Pelqa::Style
