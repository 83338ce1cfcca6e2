#pragma once
// PelqaOldStyle: the kit's earlier look, kept for windows built for it. A proxy over the default
// application style that draws horizontal sliders from five skin images under ":/OldStyle/skin/"
// and sizes them from those images; every other control is the default style's.
//
// The style does not scale: its skins are drawn at one size, and applyUIScale installs it at
// the scale 1.0. GUI thread only, like every QStyle.

#include <QProxyStyle>
#include <QSize>

namespace Pelqa::Style {

class PelqaOldStyle : public QProxyStyle {
public:
    // Over a base style of its own (the default application style, made afresh): the proxy owns
    // and deletes its base, so it must never be handed the installed application style.
    PelqaOldStyle();
    ~PelqaOldStyle() override;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // A skin by its name relative to resourcePath() (or, when a subclass moved that, to the
    // "ResourcePath" property), through the process-wide pixmap cache. False when missing.
    virtual bool loadPixmap(const char* name, QPixmap& out) const;
    // The "ResourcePath" property, ending in '/'.
    virtual QString resourcePath() const;

private:
    // The skin's size, or an invalid size (-1 x -1) when it is missing.
    QSize skinSize(const char* name) const;
};

} // namespace Pelqa::Style
