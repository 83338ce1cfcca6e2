#include "tools/commandline/EnglishNames.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <set>
#include <string>

// Q_INIT_RESOURCE declares the generated function in the enclosing namespace, so it is expanded
// at global scope. The resources of a static library are there only once registered.
static void registerCatalogues()
{
    Q_INIT_RESOURCE(catalogue_sources);
}

namespace Pelqa::ToolCommandLine {

namespace {

struct Message {
    std::string context; // the part of the product that shows it: an edition, "Preset"
    std::string source;  // English
    std::string translation;
};

// One language's messages whose translation differs from their English source.
using Catalogue = std::vector<Message>;

Catalogue readCatalogue(const QString& path)
{
    Catalogue messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context, source, translation;
    bool shown = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("message")) {
                source.clear();
                translation.clear();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                // lrelease compiles unfinished translations in, but not vanished or obsolete ones.
                const auto type = xml.attributes().value(QLatin1String("type"));
                shown = type.isEmpty() || type == QLatin1String("unfinished");
                translation = xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            if (shown && !translation.isEmpty() && translation != source)
                messages.push_back({context.toStdString(), source.toStdString(), translation.toStdString()});
        }
    }
    return messages;
}

const std::vector<Catalogue>& catalogues()
{
    static const std::vector<Catalogue> all = [] {
        registerCatalogues();
        std::vector<Catalogue> read;
        const QDir folder(QStringLiteral(":/catalogues"));
        for (const QString& name : folder.entryList({QStringLiteral("*.ts")}, QDir::Files))
            read.push_back(readCatalogue(folder.filePath(name)));
        return read;
    }();
    return all;
}

// Whether an interface that keeps labelBytes of a label (0: all of it) shows text as shown: the
// whole text, or its start cut at a character boundary, which leaves at least labelBytes - 3
// bytes (a UTF-8 character has at most four).
bool showsAs(const std::string& shown, const std::string& text, size_t labelBytes)
{
    if (shown == text)
        return true;
    return labelBytes > 0 && text.size() > labelBytes && shown.size() <= labelBytes && shown.size() + 4 > labelBytes &&
        text.compare(0, shown.size(), shown) == 0;
}

} // namespace

void addEnglishNames(std::vector<ToolParam>& params, size_t labelBytes)
{
    for (ToolParam& p : params) {
        p.englishLabel.clear();
        p.englishOptions.assign(p.options.size(), std::string());
    }
    std::vector<const std::string*> shown;
    for (const ToolParam& p : params) {
        if (!p.label.empty())
            shown.push_back(&p.label);
        for (const std::string& option : p.options)
            shown.push_back(&option);
    }
    const auto explains = [&](const Message& m, const std::string& text) {
        return showsAs(text, m.translation, labelBytes);
    };

    const Catalogue* language = nullptr;
    size_t most = 0;
    for (const Catalogue& catalogue : catalogues()) {
        size_t explained = 0;
        for (const std::string* text : shown)
            explained += std::any_of(catalogue.begin(), catalogue.end(),
                                     [&](const Message& m) { return explains(m, *text); });
        if (explained > most) {
            most = explained;
            language = &catalogue;
        }
    }
    if (!language)
        return;

    // Two editions may translate different English texts alike ("Max Stroke Length", "Max
    // Stroke Lenght"): the part of the catalogue that explains most of what is shown tells which.
    std::map<std::string, size_t> contextScore;
    for (const std::string* text : shown) {
        std::set<std::string> contexts;
        for (const Message& m : *language)
            if (explains(m, *text))
                contexts.insert(m.context);
        for (const std::string& context : contexts)
            ++contextScore[context];
    }
    const auto english = [&](const std::string& text) {
        const Message* pick = nullptr;
        bool ambiguous = false;
        for (const Message& m : *language) {
            if (!explains(m, text))
                continue;
            if (!pick || contextScore[m.context] > contextScore[pick->context]) {
                pick = &m;
                ambiguous = false;
            } else if (contextScore[m.context] == contextScore[pick->context] && m.source != pick->source) {
                ambiguous = true;
            }
        }
        return pick && !ambiguous ? pick->source : std::string();
    };
    for (ToolParam& p : params) {
        if (!p.label.empty())
            p.englishLabel = english(p.label);
        for (size_t i = 0; i < p.options.size(); ++i)
            p.englishOptions[i] = english(p.options[i]);
    }
}

} // namespace Pelqa::ToolCommandLine
