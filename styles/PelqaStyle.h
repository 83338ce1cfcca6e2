#pragma once
// PelqaStyle: the widget style of the child programs. A QCommonStyle with skin images and
// palettes from its compiled-in resource directory (":/Styles/PelqaStyle/"), metrics multiplied
// by the interface scale, widget-specific variants chosen by the "pelqaShape" property, an
// animation clock for busy progress bars and the fake-disabled look (FakeDisabled.h).
//
// This file holds construction, resources, palettes, icons, polish and the busy animation.
// The drawing and measuring overrides only dispatch; each element family (primitives and
// metrics, control elements, complex controls) belongs in a file of its own next to this one,
// with QCommonStyle as the fallback for every element a family does not draw.
//
// GUI thread only, like every QStyle.

#include "styles/BaseStyle.h"
#include "styles/PaletteFile.h"
#include "styles/UIScale.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>

#include <memory>

class QProgressBar;

namespace Pelqa::Style {

class PelqaStyle : public BaseStyle {
    Q_OBJECT
public:
    PelqaStyle();
    ~PelqaStyle() override;

    bool isModernStyle() const override { return false; }

    // The style's resource directory (its "ResourcePath" property), ending in '/'.
    QString resourcePath() const;
    // Skin pixmap by a name relative to resourcePath(), at the interface scale, through the
    // process-wide pixmap cache. Falls back to related styles' directories; false when no
    // directory has it.
    virtual bool loadPixmap(const char* name, QPixmap& out) const;
    // Colours of the kit's own roles, read from "Extended.palette" on the first call. Never null.
    virtual const ExtendedPalette* extendedPalette() const;
    // Colours of Qt's roles, read from "Standard.palette" on the first call.
    QPalette standardPalette() const override;

    // The interface scale; set by applyUIScale before the style is installed.
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    // A designed size in pixels at this style's scale (scaledInt in UIScale.h), and the same
    // with the lowest bit set: odd sizes centre an arrow or a line on a whole pixel.
    int scaledInt(double value) const { return Style::scaledInt(value, m_scale); }
    int scaledOdd(double value) const { return scaledInt(value) | 1; }

    // Busy progress-bar animation: a step every 40 ms while a shown bar is listed.
    int animationStep() const { return m_animationStep; }
    int busyBarCount() const { return static_cast<int>(m_busyBars.size()); }
    bool animationRunning() const { return m_timerId != 0; }

    using BaseStyle::polish;
    using BaseStyle::unpolish;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void polish(QApplication* application) override;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                const QStyleOption* option) const override;

    // Dispatchers: each draws or measures the elements it knows and leaves the rest to the base.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                      bool enabled, const QString& text,
                      QPalette::ColorRole textRole = QPalette::NoRole) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     const QPoint& position,
                                     const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr, QStyleHintReturn* returnData = nullptr) const override;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                      Qt::Orientation orientation, const QStyleOption* option = nullptr,
                      const QWidget* widget = nullptr) const override;

protected:
    // For the variants: another object name and resource directory, same behaviour.
    PelqaStyle(const QString& name, const QString& resourceDirectory);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    // Watching a progress bar for the busy animation, from polish; unpolish stops it and
    // forgets the bar, so that a style taken off a bar no longer counts or repaints it.
    void watchBusyBar(QWidget* bar);
    void unwatchBusyBar(QWidget* bar);

private:
    template <typename Predicate>
    void dropBusyBars(Predicate drop);
    void stopAnimationWhenIdle();

    mutable std::unique_ptr<QPalette> m_standardPalette;
    mutable std::unique_ptr<ExtendedPalette> m_extendedPalette;
    double m_scale = 1.0;
    // Shown progress bars, in show order; a bar shown twice is listed twice. Guarded pointers:
    // a bar deleted without a Hide must not leave a dangling entry behind. Held as widgets,
    // since the last events of a dying bar arrive when only its QWidget part is left.
    QList<QPointer<QWidget>> m_busyBars;
    int m_timerId = 0;
    QElapsedTimer m_animationClock;
    int m_animationStep = 0;
};

// The same style under another name and resource directory.
class DarkStyle : public PelqaStyle {
    Q_OBJECT
public:
    DarkStyle();
};

class MidStyle : public PelqaStyle {
    Q_OBJECT
public:
    MidStyle();
};

} // namespace Pelqa::Style
