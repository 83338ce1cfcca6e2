#include "appkit/LogRules.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTextStream>

#include <cstring>

namespace Pelqa {

namespace {

bool levelFromName(const QString& name, int32_t& level)
{
    struct Entry {
        const char* name;
        int32_t level;
    };
    static const Entry entries[] = {
        {"debug", LogRule::Debug},   {"true", LogRule::Debug},      {"info", LogRule::Info},
        {"warning", LogRule::Warning}, {"critical", LogRule::Critical}, {"fatal", LogRule::Fatal},
        {"none", LogRule::Fatal},    {"off", LogRule::Fatal},       {"false", LogRule::Fatal},
    };
    for (const Entry& entry : entries) {
        if (name == QLatin1String(entry.name)) {
            level = entry.level;
            return true;
        }
    }
    return false;
}

} // namespace

bool LogRule::parse(const QString& text, QString& errors)
{
    const auto fail = [&] {
        errors += QStringLiteral("Logger ERROR: LogRule::parse() failed on \"") + text +
                  QLatin1Char('"');
        return false;
    };
    if (text.count(QLatin1Char('=')) != 1)
        return fail();
    const int equals = text.indexOf(QLatin1Char('='));
    const QString category = text.left(equals).trimmed();
    const QString levelText = text.mid(equals + 1).trimmed();
    int32_t parsedLevel = 0;
    if (category.isEmpty() || !levelFromName(levelText, parsedLevel))
        return fail();
    const int star = category.indexOf(QLatin1Char('*'));
    if (star < 0) {
        pattern = category;
        mode = Exact;
    } else if (star == category.size() - 1) {
        pattern = category.left(star);
        mode = Prefix;
    } else {
        return fail();
    }
    level = parsedLevel;
    return true;
}

bool LogRule::matches(const char* category) const
{
    const QByteArray utf8 = pattern.toUtf8();
    if (mode == Prefix)
        return std::strncmp(category, utf8.constData(), size_t(utf8.size())) == 0;
    return utf8 == category;
}

bool LogRule::covers(const LogRule& other) const
{
    if (mode == Prefix)
        return other.pattern.startsWith(pattern);
    return other.mode == Exact && other.pattern == pattern;
}

LogRules defaultLogRules()
{
    return {LogRule{QString(), LogRule::Critical, LogRule::Prefix},
            LogRule{QStringLiteral("qt"), LogRule::Info, LogRule::Prefix}};
}

void splitLogRules(const QString& text, LogRules& rules, QString& errors)
{
    QString body = text;
    if (const int hash = body.indexOf(QLatin1Char('#')); hash >= 0)
        body = body.left(hash).trimmed();
    if (body.isEmpty())
        return;
    static const QRegularExpression separators(QStringLiteral("[;\n]"));
    for (const QString& piece : body.split(separators)) {
        // Blank pieces come from a trailing ';' or an empty line; they are not rules.
        if (piece.trimmed().isEmpty())
            continue;
        LogRule rule;
        if (rule.parse(piece, errors))
            rules.push_back(rule);
    }
}

LogRulesFileText readLogRulesFile(const QString& path, const QString& applicationSection,
                                  QString& errors)
{
    LogRulesFileText result;
    if (path.isEmpty())
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        errors += QStringLiteral("Error opening \"") + path + QStringLiteral("\"\n");
        return result;
    }
    QTextStream stream(&file);
    QString* section = nullptr;
    QString line;
    while (stream.readLineInto(&line)) {
        if (const int hash = line.indexOf(QLatin1Char('#')); hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed().toLower();
            section = name == QLatin1String("common") ? &result.common
                      : name == applicationSection     ? &result.application
                                                       : nullptr;
            continue;
        }
        if (section)
            *section += line + QLatin1Char(';');
    }
    return result;
}

void compactLogRules(LogRules& rules)
{
    for (size_t i = 0; i < rules.size();) {
        bool dead = false;
        for (size_t j = i + 1; j < rules.size() && !dead; ++j)
            dead = rules[j].covers(rules[i]);
        if (dead)
            rules.erase(rules.begin() + ptrdiff_t(i));
        else
            ++i;
    }
    for (size_t k = rules.size(); k-- > 1;) {
        for (size_t j = k; j-- > 0;) {
            if (rules[j].covers(rules[k])) {
                if (rules[j].level == rules[k].level)
                    rules.erase(rules.begin() + ptrdiff_t(k));
                break;
            }
        }
    }
}

LogRules compileLogRules(const QString& environment, const LogRulesFileText& file,
                         QString& errors)
{
    LogRules rules = defaultLogRules();
    splitLogRules(environment, rules, errors);
    splitLogRules(file.common, rules, errors);
    splitLogRules(file.application, rules, errors);
    compactLogRules(rules);
    return rules;
}

QString logLevelName(int32_t level)
{
    switch (level) {
    case LogRule::Debug: return QStringLiteral("debug");
    case LogRule::Warning: return QStringLiteral("warning");
    case LogRule::Critical: return QStringLiteral("critical");
    case LogRule::Fatal: return QStringLiteral("fatal");
    case LogRule::Info: return QStringLiteral("info");
    }
    return QStringLiteral("<error>");
}

QString describeLogRules(const LogRules& rules)
{
    QString text;
    for (const LogRule& rule : rules) {
        text += rule.pattern;
        if (rule.mode == LogRule::Prefix)
            text += QLatin1Char('*');
        text += QLatin1Char('=') + logLevelName(rule.level) + QLatin1Char('\n');
    }
    return text;
}

bool applyLogRules(const LogRules& rules, QLoggingCategory* category)
{
    bool matched = false;
    for (const LogRule& rule : rules) {
        if (!rule.matches(category->categoryName()))
            continue;
        matched = true;
        const int32_t level = rule.level;
        category->setEnabled(QtDebugMsg, level == LogRule::Debug);
        category->setEnabled(QtInfoMsg, level == LogRule::Debug || level == LogRule::Info);
        category->setEnabled(QtWarningMsg, level == LogRule::Debug || level == LogRule::Info ||
                                               level == LogRule::Warning);
        category->setEnabled(QtCriticalMsg, level != LogRule::Fatal);
    }
    return matched;
}

} // namespace Pelqa
