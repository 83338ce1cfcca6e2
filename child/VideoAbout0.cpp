/*
 * Builds the About dialog entirely in code: a frameless, application-modal box 584 pixels wide
 * with the product name, version, artwork, a language chooser, a button opening the product page
 * and a notice. The constructor must run buildForm first, because every later step works through
 * the widget pointers it stores in m_form. Artwork and font sizes follow the current UI scale. The
 * language code read from the settings picks which local product page opens, and on destruction
 * the chooser's current entry is handed to switchToLanguage. Escape is ignored, so the box closes
 * only through its close button or done.
 */
#include "child/VideoAbout0.h"

#include "appkit/ProductInfo.h"
#include "child/AboutApplication.h"
#include "child/ProductPage.h"
#include "resources/AboutArtwork.h"
#include "styles/StyleIcons.h"
#include "styles/UIScale.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace Pelqa::Child {

namespace {

// Passed to translate under the context VideoAbout0, so this English text is also the key its
// translations are looked up by.
const char* const noticeText = "Every frame of your clip, redrawn by hand in pencil.";

QFont verdana(int weight, int pixelSize)
{
    QFont font(QStringLiteral("Verdana"));
    font.setWeight(weight);
    // Qt rejects a pixel size below 1; a tiny scale such as 0.05 turns 10 into 0, which is raised
    // to 1.
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}

} // namespace

VideoAbout0::VideoAbout0(QWidget* parent)
    : QDialog(parent), m_fullVersion(QString::fromUtf8(Pelqa::fullVersionString))
{
    buildForm();
    retranslateUi();
    const double scale = Pelqa::Style::currentUIScale();
    setupArtwork(scale);
    setupButtons();
    setupLook(scale);
    fillTexts();

    // LangNo defaults to EN and is upper-cased, so a stored "de" becomes "DE".
    const QSettings settings(QSettings::UserScope, QStringLiteral("PELQA"), QStringLiteral("Grafel Video"));
    m_languageCode = settings.value(QStringLiteral("LangNo"), QStringLiteral("EN")).toString().toUpper();
    fillLanguageChooser(m_form.cbLang);

    connect(m_form.btnPelqa, &QToolButton::clicked, this, &VideoAbout0::doPelqa);
    connect(m_form.btnClose, &QToolButton::clicked, this, &QDialog::accept);
}

VideoAbout0::~VideoAbout0()
{
    // Runs whichever way the box was closed, by the button or by done, so the entry shown in the
    // chooser at that moment is the one passed on.
    switchToLanguage(m_form.cbLang->currentData().toString());
}

void VideoAbout0::buildForm()
{
    setObjectName(QStringLiteral("VideoAbout0"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    resize(584, 463);
    // Equal minimum and maximum fix the width at 584 while the height may still follow the
    // contents.
    setMinimumWidth(584);
    setMaximumWidth(584);
    setSizeGripEnabled(false);

    const auto named = [](QWidget* widget, const char* name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    const auto namedLayout = [](auto* layout, const char* name) {
        layout->setObjectName(QLatin1String(name));
        return layout;
    };

    auto* verticalLayout_6 = namedLayout(new QVBoxLayout(this), "verticalLayout_6");
    verticalLayout_6->setSpacing(6);
    // Side margins of 20 leave 584 - 40 = 544 pixels inside, the width picAbout is fixed to.
    verticalLayout_6->setContentsMargins(20, 10, 20, 6);

    auto* verticalLayout = namedLayout(new QVBoxLayout, "verticalLayout");
    auto* horizontalLayout = namedLayout(new QHBoxLayout, "horizontalLayout");
    // The naming helper returns a QWidget*, so each widget is cast back to its own type;
    // namedLayout is generic and keeps the layout's type.
    m_form.txtVersion = static_cast<QLabel*>(named(new QLabel(this), "txtVersion"));
    m_form.txtVersion->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_form.txtVersion->setWordWrap(true);
    horizontalLayout->addWidget(m_form.txtVersion);
    m_form.btnClose = static_cast<QToolButton*>(named(new QToolButton(this), "btnClose"));
    m_form.btnClose->setFixedSize(24, 24);
    m_form.btnClose->setIconSize(QSize(24, 24));
    m_form.btnClose->setAutoRaise(true);
    horizontalLayout->addWidget(m_form.btnClose);
    verticalLayout->addLayout(horizontalLayout);
    m_form.txtName = static_cast<QLabel*>(named(new QLabel(this), "txtName"));
    verticalLayout->addWidget(m_form.txtName);
    verticalLayout_6->addLayout(verticalLayout);

    m_form.picAbout = static_cast<QLabel*>(named(new QLabel(this), "picAbout"));
    m_form.picAbout->setFixedSize(544, 185);
    verticalLayout_6->addWidget(m_form.picAbout);

    auto* horizontalLayout_2 = namedLayout(new QHBoxLayout, "horizontalLayout_2");
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_form.txtLang = static_cast<QLabel*>(named(new QLabel(this), "txtLang"));
    horizontalLayout_2->addWidget(m_form.txtLang);
    m_form.cbLang = static_cast<QComboBox*>(named(new QComboBox(this), "cbLang"));
    horizontalLayout_2->addWidget(m_form.cbLang);
    verticalLayout_6->addLayout(horizontalLayout_2);

    auto* horizontalLayout_6 = namedLayout(new QHBoxLayout, "horizontalLayout_6");
    horizontalLayout_6->setSpacing(0);
    horizontalLayout_6->setContentsMargins(0, 6, 0, 6);
    m_form.btnPelqa = static_cast<QToolButton*>(named(new QToolButton(this), "btnPelqa"));
    m_form.btnPelqa->setFixedSize(112, 100);
    m_form.btnPelqa->setIconSize(QSize(107, 100));
    m_form.btnPelqa->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_form.btnPelqa->setAutoRaise(true);
    horizontalLayout_6->addWidget(m_form.btnPelqa);
    horizontalLayout_6->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_6->addLayout(horizontalLayout_6);

    m_form.txtNotice = static_cast<QLabel*>(named(new QLabel(this), "txtNotice"));
    m_form.txtNotice->setAlignment(Qt::AlignCenter);
    verticalLayout_6->addWidget(m_form.txtNotice);
}

void VideoAbout0::retranslateUi()
{
    // The only label translated here; the remaining texts are set in fillTexts.
    m_form.txtLang->setText(QCoreApplication::translate("VideoAbout0", "Language"));
}

void VideoAbout0::setupArtwork(double scale)
{
    // Registers the artwork resources before the path below is loaded; a pixmap that still fails
    // to load leaves the label empty.
    Pelqa::Resources::initAboutArtwork();
    const QPixmap artwork(QStringLiteral(":/images/Resources/product_splash.png"));
    if (artwork.isNull())
        return;
    // Aspect ratio is ignored; at scale 1.5 the image becomes int(817.5) x int(277.5) = 817 x 277
    // pixels.
    m_form.picAbout->setPixmap(artwork.scaled(int(545 * scale), int(185 * scale),
                                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void VideoAbout0::setupButtons()
{
    Pelqa::Style::setupStyledButton(m_form.btnClose, ":/about/close", "None", QSize());
    Pelqa::Style::setupStyledButton(m_form.btnPelqa, ":/about/pelqa", "AboutButton", QSize());
    // Without its icon the close button would be an empty square nobody can find.
    if (m_form.btnClose->icon().isNull())
        m_form.btnClose->setText(QStringLiteral("\u00d7"));
}

void VideoAbout0::setupLook(double scale)
{
    QPalette look = palette();
    look.setColor(QPalette::Window, QColor(244, 244, 244));
    look.setColor(QPalette::WindowText, QColor(5, 64, 69));
    setPalette(look);

    // The base font is inherited by child widgets that set none of their own; at scale 1.25 the
    // three sizes come to 13, 30 and 12 pixels.
    setFont(verdana(QFont::Bold, int(11 * scale)));
    m_form.txtName->setFont(verdana(QFont::Bold, int(24 * scale)));
    m_form.txtNotice->setFont(verdana(QFont::Normal, int(10 * scale)));
}

void VideoAbout0::fillTexts()
{
    const QString organisation = QStringLiteral("PELQA");
    const QString application = QString::fromUtf8(Pelqa::productName);
    // Rich text: the organisation name sits in a span coloured by the inline style, followed by
    // the product name.
    m_form.txtName->setText(
        QStringLiteral("<html><style>.company { color: #cc3333 }</style><body><span class=\"company\">") +
        organisation + QStringLiteral("</span> ") + application + QStringLiteral("</body><html>"));
    // The word version is looked up under the AboutDlg context, not VideoAbout0.
    m_form.txtVersion->setText(QCoreApplication::translate("AboutDlg", "version") + QLatin1Char(' ') +
                               m_fullVersion);
    m_form.txtNotice->setText(QCoreApplication::translate("VideoAbout0", noticeText));
}

QUrl VideoAbout0::productPageUrl() const
{
    // Example: a product name "Ab Cd" gives the slug "ab-cd", and the page path becomes <app
    // dir>/<productPageRoot>/<language>/ab-cd/index.html.
    const QString slug = QString::fromUtf8(Pelqa::productName).toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
    const QDir root(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                    QLatin1String(productPageRoot));
    const auto page = [&](const QString& language) {
        return root.filePath(QStringLiteral("%1/%2/index.html").arg(language, slug));
    };
    // The code comes from the settings file: only a plain language code may become part of a
    // path, and a language we have no page for still gets a page.
    const QString language = m_languageCode.toLower();
    static const QRegularExpression plainCode(QStringLiteral("^[a-z]{2,3}$"));
    QString path = page(language);
    // A code such as "fr" is kept only if it is two or three lowercase letters and its page
    // exists; otherwise the en page's path is returned as it is.
    if (!plainCode.match(language).hasMatch() || !QFileInfo::exists(path))
        path = page(QStringLiteral("en"));
    return QUrl::fromLocalFile(path);
}

void VideoAbout0::doPelqa()
{
    // Opens the local file with whatever handler the desktop has for it.
    QDesktopServices::openUrl(productPageUrl());
}

void VideoAbout0::done(int result)
{
    // Goes straight to QDialog::done, so closing with any result still works while reject does
    // nothing.
    QDialog::done(result);
}

// Accept and done do not pass through here, so the close button and done still close the box.
void VideoAbout0::reject()
{
    // Escape must not close the box.
}

} // namespace Pelqa::Child
