#pragma once
// ModernStyle: the kit's flat, rounded look, on PelqaStyle (whose palettes, skin loading, busy
// animation, icons and fake-disabled handling it keeps) with its own polish, metrics, hints,
// sizes, rectangles and drawing. ModernGray is the same style over a grey skin.
//
// Like PelqaStyle, the overrides only dispatch: each element family answers in a file of its
// own (ModernDrawing.h) and what it leaves goes to PelqaStyle (style hints to QCommonStyle).
// GUI thread only, like every QStyle.

#include "styles/PelqaStyle.h"

namespace Pelqa::Style {

class ModernStyle : public PelqaStyle {
    Q_OBJECT
public:
    ModernStyle();

    bool isModernStyle() const override { return true; }

    using PelqaStyle::polish;
    using PelqaStyle::unpolish;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr, QStyleHintReturn* returnData = nullptr) const override;

protected:
    ModernStyle(const QString& name, const QString& resourceDirectory);
};

// The same style over the grey skin (":/Styles/ModernGray/").
class ModernGray : public ModernStyle {
    Q_OBJECT
public:
    ModernGray();
};

} // namespace Pelqa::Style
