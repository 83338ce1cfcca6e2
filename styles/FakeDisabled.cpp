#include "styles/FakeDisabled.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace Pelqa::Style {

namespace {

constexpr const char* fakeDisabledProperty = "FakeDisabled";
constexpr const char* fakePaletteProperty = "FakePalette";

bool carries(const QObject* object, const char* property)
{
    return object->property(property).isValid();
}

// The standard palette with every Disabled colour replaced by the Active one.
QPalette fakePalette()
{
    QPalette palette = QApplication::style()->standardPalette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        palette.setBrush(QPalette::Disabled, r, QBrush(palette.color(QPalette::Active, r)));
    }
    return palette;
}

const QList<QWidget*> childWidgets(QWidget* widget)
{
    return widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

void setFakeDisabled(QWidget* widget, int mode, bool recursive)
{
    if (!widget || (mode != 1 && mode != -1))
        return;
    const int current = carries(widget, fakeDisabledProperty) ? 1 : -1;
    if (mode == current)
        return;
    if (mode == -1) {
        widget->setProperty(fakeDisabledProperty, QVariant());
        restoreFakePalette(widget, recursive);
        return;
    }
    widget->setProperty(fakeDisabledProperty, 1);
    applyFakePalette(widget, fakePalette(), recursive);
}

bool isFakeDisabled(const QWidget* widget)
{
    bool marked = false;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const bool carriesMark = carries(w, fakeDisabledProperty);
        if (w->testAttribute(Qt::WA_ForceDisabled) && !carriesMark)
            return false;
        marked = marked || carriesMark;
        if (w->isWindow())
            break;
    }
    return marked;
}

void applyFakePalette(QWidget* widget, const QPalette& palette, bool recursive)
{
    // A palette the program set on purpose is not ours to replace.
    if (widget->testAttribute(Qt::WA_SetPalette))
        return;
    if (carries(widget, fakeDisabledProperty)) {
        widget->setPalette(palette);
        widget->setProperty(fakePaletteProperty, 1);
    } else if (widget->testAttribute(Qt::WA_ForceDisabled)) {
        // A really disabled child keeps the ordinary disabled look inside a fake-disabled parent.
        widget->setPalette(QApplication::style()->standardPalette());
        widget->setProperty(fakePaletteProperty, 1);
        return;
    }
    if (recursive)
        for (QWidget* child : childWidgets(widget))
            applyFakePalette(child, palette, true);
}

void restoreFakePalette(QWidget* widget, bool recursive)
{
    if (carries(widget, fakePaletteProperty)) {
        widget->setPalette(QPalette());
        widget->setProperty(fakePaletteProperty, QVariant());
    }
    if (recursive)
        for (QWidget* child : childWidgets(widget))
            restoreFakePalette(child, true);
}

} // namespace Pelqa::Style
