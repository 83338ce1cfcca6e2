#pragma once
// The About box: the child program's only window. A small frameless dialog with the product
// artwork, name and version, a notice line, the interface-language chooser, a close button and
// a button that opens the product page. Closing it (however that happens) applies the chosen
// language to the whole program. Escape does not close it: only the close button and done() do.
// GUI thread only.

#include <QDialog>
#include <QString>
#include <QUrl>

class QComboBox;
class QLabel;
class QToolButton;

namespace Pelqa::Child {

class VideoAbout0 : public QDialog {
    Q_OBJECT
public:
    explicit VideoAbout0(QWidget* parent = nullptr);
    ~VideoAbout0() override;

    // The product page for the language stored when the box was built (English when that
    // language has no page of its own).
    QUrl productPageUrl() const;

public slots:
    void doPelqa();
    void done(int result) override;
    void reject() override;

private:
    // The widgets, by their object names.
    struct Form {
        QLabel* txtVersion;
        QToolButton* btnClose;
        QLabel* txtName;
        QLabel* picAbout;
        QLabel* txtLang;
        QComboBox* cbLang;
        QToolButton* btnPelqa;
        QLabel* txtNotice;
    };

    void buildForm();
    void retranslateUi();
    void setupArtwork(double scale);
    void setupButtons();
    void setupLook(double scale);
    void fillTexts();

    QString m_fullVersion;
    QString m_languageCode;
    Form m_form{};
};

} // namespace Pelqa::Child
