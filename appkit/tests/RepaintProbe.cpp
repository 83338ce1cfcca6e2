// Test tool: starts the application log the way the child program does, shows a small dialog
// and repaints it a given number of times, as a dialog left open on screen is repainted again
// and again. Run it offscreen (QT_QPA_PLATFORM=offscreen).
//
//   pelqa_log_repaint_probe <log path> <repaints> [<name length>]
//
// With a name length, the dialog and its widgets carry object names that long; Qt's painting
// lines name the widgets, so they grow with it.

#include "appkit/Logger.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
        return 2;
    Pelqa::setLogFilePath(argv[1]);
    Pelqa::initLogger();
    const int repaints = std::atoi(argv[2]);
    const QString name(argc == 4 ? std::atoi(argv[3]) : 0, QLatin1Char('n'));

    QApplication app(argc, argv);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("A dialog that stays open")));
    auto* choice = new QComboBox;
    choice->addItems({QStringLiteral("English"), QStringLiteral("Deutsch")});
    layout->addWidget(choice);
    layout->addWidget(new QPushButton(QStringLiteral("Close")));
    dialog.setObjectName(name);
    for (QWidget* widget : dialog.findChildren<QWidget*>())
        widget->setObjectName(name);
    dialog.show();
    QApplication::processEvents();
    for (int i = 0; i < repaints; ++i) {
        dialog.repaint();
        QApplication::processEvents();
    }
    qCCritical(Pelqa::lcKernel, "repaints done");
    return 0;
}
