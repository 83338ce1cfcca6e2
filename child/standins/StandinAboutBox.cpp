/*
 * Builds a bare, parentless About dialog with the product name, the version and one Close button.
 * Each label is parented to the dialog by the layout, so deleting the dialog deletes them too.
 */
#include "child/standins/StandinAboutBox.h"

#include "appkit/ProductInfo.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace Pelqa::Child::Standins {

QDialog* createAboutBox()
{
    auto* dialog = new QDialog(nullptr);
    // These object names are the ones the tests look up on VideoAbout0, so lookups by name find
    // this dialog and its labels as well.
    dialog->setObjectName(QStringLiteral("VideoAbout0"));
    dialog->setWindowTitle(QString::fromUtf8(Pelqa::productName));
    dialog->setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(dialog);
    auto* name = new QLabel(QStringLiteral("PELQA ") + QString::fromUtf8(Pelqa::productName));
    name->setObjectName(QStringLiteral("txtName"));
    auto* version = new QLabel(QObject::tr("version") + QLatin1Char(' ') +
                               QString::fromUtf8(Pelqa::fullVersionString));
    version->setObjectName(QStringLiteral("txtVersion"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button emits rejected, which is routed to accept, so closing ends with
    // QDialog::Accepted, as VideoAbout0's close button does.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::accept);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(buttons);
    return dialog;
}

} // namespace Pelqa::Child::Standins
