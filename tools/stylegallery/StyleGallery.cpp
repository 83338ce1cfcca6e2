// Renders the About box and a gallery of the widgets PelqaStyle draws to PNG files, one pair
// per interface scale, for review:
//
//   pelqa_stylegallery [--out DIR] [--scales 1.0,1.5,2.0]
//
// writes DIR/about-<scale>.png and DIR/gallery-<scale>.png. Scales above what the screen can
// show are capped by the style (the offscreen platform's 800 x 600 screen caps everything at
// 1.0), so run it on a large screen, for example: xvfb-run -a -s "-screen 0 3840x2160x24" ...
// A capped scale is reported and the file is named after the scale actually used. Exit status
// 0 when every file was written.

#include "appkit/PelqaApplication.h"
#include "child/VideoAbout0.h"
#include "styles/UIScale.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<QWidget> buildGallery()
{
    auto gallery = std::make_unique<QWidget>();
    gallery->setWindowTitle(QStringLiteral("PelqaStyle gallery"));
    auto* grid = new QGridLayout(gallery.get());
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setSpacing(8);

    auto* buttons = new QGroupBox(QStringLiteral("Buttons"));
    auto* buttonLayout = new QVBoxLayout(buttons);
    buttonLayout->addWidget(new QPushButton(QStringLiteral("Push button")));
    auto* disabledButton = new QPushButton(QStringLiteral("Disabled"));
    disabledButton->setEnabled(false);
    buttonLayout->addWidget(disabledButton);
    auto* tool = new QToolButton;
    tool->setIcon(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, tool));
    tool->setAutoRaise(true);
    buttonLayout->addWidget(tool);
    grid->addWidget(buttons, 0, 0);

    auto* checks = new QGroupBox(QStringLiteral("Check and radio"));
    auto* checkLayout = new QVBoxLayout(checks);
    auto* off = new QCheckBox(QStringLiteral("Off"));
    auto* on = new QCheckBox(QStringLiteral("On"));
    on->setChecked(true);
    auto* partial = new QCheckBox(QStringLiteral("Partial"));
    partial->setTristate(true);
    partial->setCheckState(Qt::PartiallyChecked);
    auto* disabledCheck = new QCheckBox(QStringLiteral("Disabled"));
    disabledCheck->setChecked(true);
    disabledCheck->setEnabled(false);
    auto* radioOn = new QRadioButton(QStringLiteral("Radio on"));
    radioOn->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(off), static_cast<QWidget*>(on), static_cast<QWidget*>(partial),
                       static_cast<QWidget*>(disabledCheck), static_cast<QWidget*>(radioOn),
                       static_cast<QWidget*>(new QRadioButton(QStringLiteral("Radio off")))})
        checkLayout->addWidget(w);
    grid->addWidget(checks, 0, 1);

    auto* inputs = new QGroupBox(QStringLiteral("Inputs"));
    auto* inputLayout = new QVBoxLayout(inputs);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("English"), QStringLiteral("Deutsch")});
    inputLayout->addWidget(combo);
    inputLayout->addWidget(new QLineEdit(QStringLiteral("Line edit")));
    auto* spin = new QSpinBox;
    spin->setValue(42);
    inputLayout->addWidget(spin);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setValue(30);
    inputLayout->addWidget(slider);
    grid->addWidget(inputs, 1, 0);

    auto* progress = new QGroupBox(QStringLiteral("Progress and scrolling"));
    auto* progressLayout = new QVBoxLayout(progress);
    auto* bar = new QProgressBar;
    bar->setValue(60);
    progressLayout->addWidget(bar);
    auto* busy = new QProgressBar;
    busy->setRange(0, 0);
    progressLayout->addWidget(busy);
    progressLayout->addWidget(new QScrollBar(Qt::Horizontal));
    progressLayout->addWidget(new QSizeGrip(progress), 0, Qt::AlignRight);
    grid->addWidget(progress, 1, 1);

    auto* tabs = new QTabWidget;
    tabs->addTab(new QLabel(QStringLiteral("First page")), QStringLiteral("First"));
    tabs->addTab(new QLabel(QStringLiteral("Second page")), QStringLiteral("Second"));
    grid->addWidget(tabs, 2, 0, 1, 2);
    return gallery;
}

// Windows without a size of their own (the gallery) are shrunk to their contents; the About box
// keeps the size it gives itself.
bool render(QWidget& widget, const QString& path, bool fitToContents)
{
    widget.show();
    if (fitToContents)
        widget.adjustSize();
    QApplication::processEvents();
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(path));
        return false;
    }
    std::printf("%s (%dx%d)\n", qUtf8Printable(path), widget.width(), widget.height());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The program's own application object, so that the About box shows its languages.
    Pelqa::PelqaApplication::setTranslationPrefix(QStringLiteral("grafel_for_ae"));
    Pelqa::PelqaApplication app(argc, argv);
    QString out = QStringLiteral(".");
    QStringList scales{QStringLiteral("1.0"), QStringLiteral("1.5"), QStringLiteral("2.0")};
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--out"))
            out = args[i + 1];
        else if (args[i] == QLatin1String("--scales"))
            scales = args[i + 1].split(QLatin1Char(','));
    }
    QDir().mkpath(out);

    bool ok = true;
    for (const QString& text : scales) {
        const double asked = text.toDouble();
        Pelqa::Style::applyUIScale(Pelqa::Style::createStyle(QStringLiteral("PelqaStyle")), asked);
        const double used = Pelqa::Style::currentUIScale();
        if (used != asked)
            std::printf("scale %s capped to %.2f by the screen\n", qUtf8Printable(text), used);
        const QString suffix = QString::number(used, 'f', 1);
        {
            Pelqa::Child::VideoAbout0 about;
            ok = render(about, QDir(out).filePath(QStringLiteral("about-%1.png").arg(suffix)), false) && ok;
        }
        const std::unique_ptr<QWidget> gallery = buildGallery();
        ok = render(*gallery, QDir(out).filePath(QStringLiteral("gallery-%1.png").arg(suffix)), true) && ok;
    }
    return ok ? 0 : 1;
}
