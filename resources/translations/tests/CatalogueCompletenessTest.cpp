// Every text that a child program sends the plug-in (parameter labels, group names, the preset
// chooser's items) must have a translation in every catalogue the program ships: a host shows
// a half-translated parameter list otherwise. The texts are taken from the edition's own code,
// by recording what it asks the translators for while it builds its description.

#include "resources/AppResources.h"
#include "resources/translations/tests/EditionTexts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include <set>
#include <string>
#include <utility>

namespace {

using Text = std::pair<std::string, std::string>; // context, source text

// Translates nothing and remembers every question.
class RecordingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override
    {
        asked.insert({context ? context : "", sourceText ? sourceText : ""});
        return {};
    }
    bool isEmpty() const override { return false; }

    mutable std::set<Text> asked;
};

TEST(Catalogues, EveryTextTheChildSendsIsTranslatedInEveryShippedCatalogue)
{
    int argc = 1;
    char name[] = "catalogue_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    Pelqa::Resources::initProgram();

    RecordingTranslator recorder;
    QCoreApplication::installTranslator(&recorder);
    const std::string description = Pelqa::CatalogueTests::editionDescription();
    QCoreApplication::removeTranslator(&recorder);
    // The labels, the group names, "Custom" and "Default" at the least.
    ASSERT_GE(recorder.asked.size(), 5u) << description;
    EXPECT_TRUE(recorder.asked.count({"Preset", "Custom"}));
    EXPECT_TRUE(recorder.asked.count({"Preset", "Default"}));

    const QDir catalogues(QStringLiteral(":/translate/Translations"));
    const QStringList files = catalogues.entryList({QStringLiteral("grafel_for_ae_*.qm")}, QDir::Files);
    ASSERT_GE(files.size(), 8) << "en, de, fr, es, it, pt, jp and ru are shipped";
    for (const QString& file : files) {
        // The texts are English already.
        if (file == QLatin1String("grafel_for_ae_en.qm"))
            continue;
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(catalogues.filePath(file))) << file.toStdString();
        for (const auto& [context, source] : recorder.asked)
            EXPECT_FALSE(catalogue.translate(context.c_str(), source.c_str()).isEmpty())
                << Pelqa::CatalogueTests::editionName() << ": \"" << source << "\" (" << context
                << ") is missing from " << file.toStdString();
    }
}

} // namespace
