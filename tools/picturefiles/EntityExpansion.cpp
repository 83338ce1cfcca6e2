#include "tools/picturefiles/EntityExpansion.h"

#include "tools/picturefiles/AttributeDefaults.h"
#include "tools/picturefiles/XmlEncoding.h"

#include <QTextCodec>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <vector>

namespace Pelqa::PictureFiles {

namespace {

int64_t sum(int64_t a, int64_t b)
{
    if (b > 0 && a > kCountless - b)
        return kCountless;
    return a + b;
}

int64_t product(int64_t a, int64_t b)
{
    return a != 0 && b > kCountless / a ? kCountless : a * b;
}

// What one entity expands to, the entities its value names expanded too.
struct Expanded {
    int64_t characters = 0;
    // It names itself, directly or through others: the reader finds no end to it.
    bool endless = false;
};

// Each entity's value as written: its own characters and the entities it names ("&name;"); a
// character reference or a predefined entity stands for one character.
struct Entity {
    int64_t ownCharacters = 0;
    std::vector<size_t> named;
};

struct EntityTable {
    // The first declaration of a name is the one that counts.
    std::map<QString, size_t> index;
    std::vector<Expanded> expanded;
};

// A value as written, with the entities of the table it names.
Entity written(const QStringRef& value, const EntityTable& table)
{
    Entity entity;
    int from = 0;
    for (int amp = value.indexOf(QLatin1Char('&')); amp >= 0; amp = value.indexOf(QLatin1Char('&'), from)) {
        const int end = value.indexOf(QLatin1Char(';'), amp + 1);
        if (end < 0)
            break;
        entity.ownCharacters += amp - from;
        const auto found = table.index.find(value.mid(amp + 1, end - amp - 1).toString());
        if (found != table.index.end())
            entity.named.push_back(found->second);
        else
            entity.ownCharacters += 1;
        from = end + 1;
    }
    entity.ownCharacters += value.size() - from;
    return entity;
}

// Every entity expanded once however often it is named. Walked without recursion: a chain of a
// hundred thousand entities is a few megabytes of markup.
EntityTable entityTable(const QXmlStreamEntityDeclarations& declarations)
{
    EntityTable table;
    for (size_t i = 0; i < size_t(declarations.size()); ++i)
        table.index.emplace(declarations[int(i)].name().toString(), i);
    std::vector<Entity> entities(size_t(declarations.size()));
    for (size_t i = 0; i < entities.size(); ++i)
        entities[i] = written(declarations[int(i)].value(), table);

    enum State : uint8_t { New, Open, Done };
    std::vector<State> state(entities.size(), New);
    table.expanded.resize(entities.size());
    for (size_t root = 0; root < entities.size(); ++root) {
        std::vector<size_t> stack{root};
        while (!stack.empty()) {
            const size_t e = stack.back();
            if (state[e] == New) {
                // Its named entities are done before it is: an Open one is on the way to it.
                state[e] = Open;
                for (size_t n : entities[e].named)
                    if (state[n] == New)
                        stack.push_back(n);
                continue;
            }
            stack.pop_back();
            if (state[e] == Done)
                continue;
            Expanded& mine = table.expanded[e];
            mine.characters = entities[e].ownCharacters;
            for (size_t n : entities[e].named) {
                if (state[n] != Done || table.expanded[n].endless)
                    mine.endless = true;
                else
                    mine.characters = sum(mine.characters, table.expanded[n].characters);
            }
            state[e] = Done;
        }
    }
    return table;
}

// Counts the references the reader expands, in text and attribute values, in the order it meets
// them, as the reader of a document without declarations asks for them.
class ReferenceCount : public QXmlStreamEntityResolver {
public:
    ReferenceCount(const EntityTable& table, int64_t mostOne) : table_(table), mostOne_(mostOne) {}

    // What the value of an attribute default expands to, or the reader's stop at an entity in it.
    int64_t expandedDefault(const QStringRef& value)
    {
        const Entity entity = written(value, table_);
        int64_t characters = entity.ownCharacters;
        for (size_t n : entity.named) {
            const Expanded& named = table_.expanded[n];
            if (named.endless || named.characters > mostOne_) {
                stop(named);
                return 0;
            }
            characters = sum(characters, named.characters);
        }
        return characters;
    }

    QString resolveUndeclaredEntity(const QString& name) override
    {
        const auto found = table_.index.find(name);
        if (result.stopped || found == table_.index.end())
            return QString(QLatin1String(""));
        const Expanded& entity = table_.expanded[found->second];
        if (entity.endless || entity.characters > mostOne_) {
            // The reader stops here, having expanded what came before.
            stop(entity);
        } else {
            // In place of the reference's own characters.
            growth_ = sum(growth_, entity.characters - (name.size() + 2));
        }
        return QString(QLatin1String(""));
    }

    int64_t growth() const { return growth_; }

    EntityExpansion result;

private:
    void stop(const Expanded& entity)
    {
        result.stopped = true;
        result.endless = entity.endless;
        result.stoppedAt = entity.characters;
    }

    const EntityTable& table_;
    int64_t mostOne_;
    int64_t growth_ = 0;
};

} // namespace

EntityExpansion entityExpansion(const QByteArray& document, int64_t mostOne)
{
    EntityExpansion none;
    none.documentCharacters = document.size();
    // The document's prolog, up to its type declaration: nothing is expanded before it.
    QXmlStreamReader prolog(document);
    QString encoding;
    EntityTable table;
    // Where the tokens before the type declaration end: it starts after one of them. The reader
    // reports the comments and instructions inside the declaration before it, and a document
    // without an XML declaration as started past the first characters it looked at.
    std::vector<qint64> boundaries;
    qint64 declarationEnd = 0;
    while (!prolog.atEnd() && declarationEnd == 0) {
        switch (prolog.readNext()) {
        case QXmlStreamReader::StartDocument:
            encoding = prolog.documentEncoding().toString();
            boundaries.push_back(prolog.documentVersion().isEmpty() ? 0 : prolog.characterOffset());
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction: boundaries.push_back(prolog.characterOffset()); break;
        case QXmlStreamReader::DTD:
            table = entityTable(prolog.entityDeclarations());
            declarationEnd = prolog.characterOffset();
            break;
        case QXmlStreamReader::StartElement: return none;
        default: break;
        }
    }
    if (declarationEnd == 0)
        return none;

    // The document less its type declaration, decoded as the reader decodes it: read again, every
    // reference it holds is one to an entity it does not declare, which the reader asks for.
    QString text = xmlReadersCodec(document, encoding)->toUnicode(document);
    // The first boundary with nothing but white space before "<!DOCTYPE": one inside the
    // declaration has its declarations there, one before it the comments that follow.
    int from = -1;
    qint64 declarationFrom = 0;
    for (const qint64 boundary : boundaries) {
        const int at = boundary <= text.size() ? text.indexOf(QLatin1String("<!DOCTYPE"), int(boundary)) : -1;
        if (at >= 0 && at < declarationEnd &&
            text.midRef(int(boundary), at - int(boundary)).trimmed().isEmpty()) {
            from = at;
            declarationFrom = boundary;
            break;
        }
    }
    const bool found =
        from >= 0 && declarationEnd <= text.size() && text.at(int(declarationEnd) - 1) == QLatin1Char('>');
    const std::vector<AttributeDefault> declared = found
        ? attributeDefaults(text.midRef(from, int(declarationEnd) - from))
        : std::vector<AttributeDefault>{};
    if (table.expanded.empty() && declared.empty())
        return none;
    if (!found) {
        // Not where the reader found it (a document the reader decodes otherwise, which it
        // refuses): every ampersand taken for the largest entity it would expand, and every
        // element given the whole declaration once more.
        int64_t largest = 0;
        for (const Expanded& e : table.expanded)
            largest = std::max(largest, e.endless ? mostOne : std::min(e.characters, mostOne));
        EntityExpansion guessed;
        guessed.addedCharacters = product(largest, text.count(QLatin1Char('&')));
        guessed.defaultCharacters = product(declarationEnd - declarationFrom, text.count(QLatin1Char('<')));
        guessed.addedCharacters = sum(guessed.addedCharacters, guessed.defaultCharacters);
        guessed.documentCharacters = sum(text.size(), guessed.addedCharacters);
        return guessed;
    }
    ReferenceCount count(table, mostOne);
    // Each default is expanded once where it is declared, and given whole to each element that
    // lacks its attribute.
    std::map<QString, std::vector<std::pair<QString, int64_t>>> defaults;
    int64_t defaultCharacters = 0;
    for (const AttributeDefault& d : declared) {
        const int64_t characters = count.expandedDefault(QStringRef(&d.value));
        if (count.result.stopped)
            return count.result;
        defaultCharacters = sum(defaultCharacters, std::max<int64_t>(0, characters - d.value.size()));
        defaults[d.element].emplace_back(d.attribute, characters);
    }
    const int64_t characters = text.size();
    text.remove(from, int(declarationEnd) - from);
    QXmlStreamReader body(text);
    text.clear();
    body.setEntityResolver(&count);
    while (!body.atEnd() && !count.result.stopped) {
        if (body.readNext() != QXmlStreamReader::StartElement || defaults.empty())
            continue;
        const auto given = defaults.find(body.qualifiedName().toString());
        if (given == defaults.end())
            continue;
        const QXmlStreamAttributes written = body.attributes();
        for (const auto& byName : given->second)
            if (std::none_of(written.begin(), written.end(),
                             [&](const QXmlStreamAttribute& a) { return a.qualifiedName() == byName.first; }))
                defaultCharacters = sum(defaultCharacters, byName.second);
    }
    EntityExpansion expansion = count.result;
    expansion.defaultCharacters = defaultCharacters;
    expansion.addedCharacters = sum(std::max<int64_t>(0, count.growth()), defaultCharacters);
    expansion.documentCharacters = sum(sum(characters, count.growth()), defaultCharacters);
    return expansion;
}

} // namespace Pelqa::PictureFiles
