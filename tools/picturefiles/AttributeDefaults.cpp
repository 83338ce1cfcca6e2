#include "tools/picturefiles/AttributeDefaults.h"

#include <algorithm>
#include <set>
#include <utility>

namespace Pelqa::PictureFiles {

namespace {

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
        c == QLatin1Char('\r');
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// One word, group or quoted value of a declaration.
struct Token {
    QStringRef text;
    bool quoted = false;
};

// The tokens of the declaration from at (past its keyword) to its closing '>', and where it ends.
std::vector<Token> declarationTokens(const QStringRef& dtd, int& at)
{
    std::vector<Token> tokens;
    while (at < dtd.size() && dtd.at(at) != QLatin1Char('>')) {
        const QChar c = dtd.at(at);
        if (isSpace(c)) {
            ++at;
        } else if (isQuote(c)) {
            const int end = dtd.indexOf(c, at + 1);
            if (end < 0)
                break;
            tokens.push_back({dtd.mid(at + 1, end - at - 1), true});
            at = end + 1;
        } else if (c == QLatin1Char('(')) {
            const int end = dtd.indexOf(QLatin1Char(')'), at + 1);
            if (end < 0)
                break;
            tokens.push_back({dtd.mid(at, end + 1 - at), false});
            at = end + 1;
        } else {
            const int from = at;
            while (at < dtd.size() && !isSpace(dtd.at(at)) && !isQuote(dtd.at(at)) &&
                   dtd.at(at) != QLatin1Char('>') && dtd.at(at) != QLatin1Char('('))
                ++at;
            tokens.push_back({dtd.mid(from, at - from), false});
        }
    }
    at = std::min(at + 1, int(dtd.size()));
    return tokens;
}

// An attribute list: the element's name, then for each attribute its name, its type (NOTATION
// followed by its group) and its default: #REQUIRED, #IMPLIED, or a value, #FIXED or not.
void addDefaults(const std::vector<Token>& tokens, std::set<std::pair<QString, QString>>& declared,
                 std::vector<AttributeDefault>& out)
{
    if (tokens.empty())
        return;
    const QString element = tokens[0].text.toString();
    size_t i = 1;
    while (i + 2 < tokens.size() && !tokens[i].quoted) {
        const QString attribute = tokens[i].text.toString();
        i += tokens[i + 1].text == QLatin1String("NOTATION") ? 3 : 2;
        if (i < tokens.size() && tokens[i].text == QLatin1String("#FIXED") && !tokens[i].quoted)
            ++i;
        if (i >= tokens.size())
            return;
        if (tokens[i].quoted && declared.emplace(element, attribute).second)
            out.push_back({element, attribute, tokens[i].text.toString()});
        ++i;
    }
}

} // namespace

std::vector<AttributeDefault> attributeDefaults(const QStringRef& doctype)
{
    std::vector<AttributeDefault> defaults;
    // The internal subset starts at the first '[' outside the quoted identifiers.
    int at = 0;
    while (at < doctype.size() && doctype.at(at) != QLatin1Char('[') && doctype.at(at) != QLatin1Char('>')) {
        if (isQuote(doctype.at(at))) {
            const int end = doctype.indexOf(doctype.at(at), at + 1);
            if (end < 0)
                return defaults;
            at = end;
        }
        ++at;
    }
    if (at >= doctype.size() || doctype.at(at) != QLatin1Char('['))
        return defaults;
    std::set<std::pair<QString, QString>> declared;
    const QLatin1String attlist("<!ATTLIST");
    for (++at; at < doctype.size() && doctype.at(at) != QLatin1Char(']');) {
        const QStringRef rest = doctype.mid(at);
        if (rest.startsWith(QLatin1String("<!--"))) {
            const int end = doctype.indexOf(QLatin1String("-->"), at + 4);
            at = end < 0 ? doctype.size() : end + 3;
        } else if (rest.startsWith(QLatin1String("<?"))) {
            const int end = doctype.indexOf(QLatin1String("?>"), at + 2);
            at = end < 0 ? doctype.size() : end + 2;
        } else if (rest.startsWith(attlist)) {
            at += attlist.size();
            addDefaults(declarationTokens(doctype, at), declared, defaults);
        } else if (rest.startsWith(QLatin1String("<!"))) {
            // Another declaration: its quoted values may hold '>'.
            at += 2;
            declarationTokens(doctype, at);
        } else {
            ++at;
        }
    }
    return defaults;
}

} // namespace Pelqa::PictureFiles
