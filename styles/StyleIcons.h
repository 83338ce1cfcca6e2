#pragma once
// Icons built from image files named by a prefix and a state suffix.
//
// A name is absolute when it starts with '$', '/', ':' or '\\' or has a drive letter (its
// second character is ':'); the empty name counts as absolute. Absolute prefixes are loaded
// once. Relative names are looked up in the installed style's resource directory and wrapped in
// a StyleIconEngine, which reloads them when the style or the interface scale changes, so the
// owners of such icons never rebuild them. GUI thread only.

#include <QByteArray>
#include <QIcon>
#include <QIconEngine>
#include <QSize>
#include <QString>

class QAbstractButton;

namespace Pelqa::Style {

bool isAbsoluteIconName(const QString& name);

// The icon for a relative or absolute name; a null icon when no file matches.
QIcon iconByName(const QString& name, const QSize& size);

// A relative name in the installed style's directory, then in the related styles' directories;
// warns once when none has it.
QIcon loadIconForEngine(const QString& name, const QSize& size);

// Loads prefix P in one of three layouts, tried in this order:
//  - simple PNG set:  P.png, P-hover.png, P-clicked.png, P-disabled.png
//  - SVG state set:   P-normal.svg, P-normal-hovered.svg, P-normal-clicked.svg,
//                     P-normal-disabled.svg (else normal at 25 % opacity), and P-checked*.svg
//  - PNG state set:   the same names as the SVG set, with .png
QIcon iconByPrefixAbs(const QString& prefix, const QSize& size, bool warn);

// An absolute name as it is; a relative one prefixed by the installed style's resource path.
QString styleFilePath(const QString& name);

// Marks the button for the style ("pelqaShape", "pelqaIcon", "pelqaIconSize") and gives it the
// icon of the prefix.
void setupStyledButton(QAbstractButton* button, const QByteArray& iconPrefix,
                       const QByteArray& shape, const QSize& iconSize);

class StyleIconEngine : public QIconEngine {
public:
    StyleIconEngine(const QString& name, const QSize& size);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;

    bool isNull() const { return m_icon.isNull(); }
    // How often the icon was loaded; tests check that a scale change reloads once.
    int loadCount() const { return m_loadCount; }

private:
    void refresh();
    void load();

    QString m_resourcePath;
    QString m_name;
    QIcon m_icon;
    double m_scale;
    QSize m_size;
    int m_loadCount = 0;
};

} // namespace Pelqa::Style
