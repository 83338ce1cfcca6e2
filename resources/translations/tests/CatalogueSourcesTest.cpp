// The catalogue sources agree with each other: every language of a catalogue translates the
// same texts, and no translation is left empty or unfinished. A text added to one language only
// (the About box's, which no edition test sees) would otherwise go unnoticed in the others.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

using Text = std::pair<std::string, std::string>; // context, source text

struct Catalogue {
    std::set<Text> texts;
    std::vector<std::string> problems;
};

Catalogue readSource(const QString& path)
{
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        catalogue.problems.push_back("cannot open");
        return catalogue;
    }
    QXmlStreamReader xml(&file);
    std::string context;
    std::string source;
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText().toStdString();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText().toStdString();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString text = xml.readElementText();
            if (text.trimmed().isEmpty() || !type.isEmpty())
                catalogue.problems.push_back("\"" + source + "\" (" + context + ") is not translated");
            catalogue.texts.insert({context, source});
        }
    }
    if (xml.hasError())
        catalogue.problems.push_back(xml.errorString().toStdString());
    return catalogue;
}

TEST(CatalogueSources, EveryLanguageTranslatesTheSameTexts)
{
    const QDir dir(QStringLiteral(PELQA_TRANSLATIONS_DIR));
    for (const char* prefix : {"grafel_for_ae", "pelqalib"}) {
        const QStringList files =
            dir.entryList({QString::fromLatin1(prefix) + QStringLiteral("_*.ts")}, QDir::Files, QDir::Name);
        ASSERT_GE(files.size(), 8) << prefix;
        std::map<std::string, Catalogue> languages;
        for (const QString& file : files) {
            // English is the source language: its catalogue is empty on purpose.
            if (!file.endsWith(QLatin1String("_en.ts")))
                languages[file.toStdString()] = readSource(dir.filePath(file));
        }
        const auto& [firstName, first] = *languages.begin();
        EXPECT_FALSE(first.texts.empty()) << firstName;
        for (const auto& [name, catalogue] : languages) {
            EXPECT_EQ(catalogue.problems, std::vector<std::string>{}) << name;
            for (const Text& text : first.texts)
                EXPECT_TRUE(catalogue.texts.count(text)) << name << " lacks \"" << text.second << "\" (" << text.first << ")";
            for (const Text& text : catalogue.texts)
                EXPECT_TRUE(first.texts.count(text)) << firstName << " lacks \"" << text.second << "\" (" << text.first << ")";
        }
    }
}

} // namespace
