#include "appkit/LogRules.h"

#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <optional>
#include <algorithm>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
        const QString quoted = text.size() > kMaxQuotedRuleChars
                                   ? text.left(kMaxQuotedRuleChars) + QStringLiteral("...")
                                   : text;
        errors += QStringLiteral("Logger ERROR: LogRule::parse() failed on \"") + quoted +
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
    LogRules rules = {LogRule{QString(), LogRule::Critical, LogRule::Prefix},
                      LogRule{QStringLiteral("qt"), LogRule::Info, LogRule::Prefix}};
    for (const char* category : kPerEventQtCategories)
        rules.push_back(LogRule{QLatin1String(category), LogRule::Warning, LogRule::Exact, false});
    return rules;
}

bool splitLogRules(const QString& text, LogRules& rules, QString& errors, size_t& rejected)
{
    QString body = text;
    if (const int hash = body.indexOf(QLatin1Char('#')); hash >= 0)
        body = body.left(hash).trimmed();
    if (body.isEmpty())
        return true;
    static const QRegularExpression separators(QStringLiteral("[;\n]"));
    for (const QString& piece : body.split(separators)) {
        // Blank pieces come from a trailing ';' or an empty line; they are not rules.
        if (piece.trimmed().isEmpty())
            continue;
        if (rules.size() >= kMaxLogRules)
            return false;
        LogRule rule;
        QString unlisted;
        if (rule.parse(piece, rejected < kMaxListedBadRules ? errors : unlisted))
            rules.push_back(rule);
        else
            ++rejected;
    }
    return true;
}

namespace {

// The first `limit` bytes of a regular file, or nothing when it is not one or cannot be read.
// O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer that never comes.
std::optional<QByteArray> readRegularFile(const QString& path, int64_t limit, bool& cut)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes(int(std::min<int64_t>(st.st_size, limit) + 1), Qt::Uninitialized);
    int64_t have = 0;
    while (have < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + have, size_t(bytes.size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        have += n;
    }
    ::close(fd);
    // One byte more than the limit was asked for only to learn that the file goes on.
    cut = have > limit;
    bytes.truncate(int(std::min(have, limit)));
    return bytes;
}

} // namespace

LogRulesFileText readLogRulesFile(const QString& path, const QString& applicationSection,
                                  QString& errors)
{
    LogRulesFileText result;
    if (path.isEmpty())
        return result;
    bool cut = false;
    const std::optional<QByteArray> bytes = readRegularFile(path, kMaxLogRulesFileBytes, cut);
    if (!bytes) {
        errors += QStringLiteral("Error opening \"") + path + QStringLiteral("\"\n");
        return result;
    }
    QString text = QString::fromUtf8(*bytes);
    if (cut) {
        errors += QStringLiteral("Logger WARNING: \"") + path +
                  QStringLiteral("\" is larger than %1 bytes; the rest is ignored\n")
                      .arg(kMaxLogRulesFileBytes);
        // The last line may have been cut in the middle of a rule.
        text.truncate(std::max(0, text.lastIndexOf(QLatin1Char('\n'))));
    }
    QString* section = nullptr;
    for (QString line : text.split(QLatin1Char('\n'))) {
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

namespace {

// The rules seen so far, for "which of them covers this one": prefix rules in a trie over their
// patterns, exact rules by pattern. Each entry keeps the index of its rule; where several rules
// share a pattern the one added last counts.
class CoverIndex {
public:
    void add(const LogRule& rule, size_t index)
    {
        if (rule.mode == LogRule::Exact) {
            exact_[rule.pattern] = index;
            return;
        }
        int node = 0;
        for (const QChar c : rule.pattern) {
            const uint64_t key = uint64_t(node) << 16 | c.unicode();
            auto [it, added] = children_.try_emplace(key, int(nodes_.size()));
            if (added)
                nodes_.push_back(kNone);
            node = it->second;
        }
        nodes_[size_t(node)] = index;
    }

    // The index of the rule added last among those that cover `rule`, or kNone.
    size_t lastCovering(const LogRule& rule) const
    {
        size_t found = kNone;
        const auto keep = [&found](size_t index) {
            if (index != kNone && (found == kNone || index > found))
                found = index;
        };
        keep(nodes_[0]);
        int node = 0;
        for (const QChar c : rule.pattern) {
            const auto it = children_.find(uint64_t(node) << 16 | c.unicode());
            if (it == children_.end())
                break;
            node = it->second;
            keep(nodes_[size_t(node)]);
        }
        if (rule.mode == LogRule::Exact) {
            if (const auto it = exact_.constFind(rule.pattern); it != exact_.constEnd())
                keep(it.value());
        }
        return found;
    }

    static constexpr size_t kNone = size_t(-1);

private:
    // nodes_[n]: the rule whose prefix pattern ends at trie node n; node 0 is the empty pattern.
    std::vector<size_t> nodes_{kNone};
    std::unordered_map<uint64_t, int> children_;
    QHash<QString, size_t> exact_;
};

} // namespace

void compactLogRules(LogRules& rules)
{
    // A rule that a later rule covers decides nothing: the later one always overrides it.
    // Whether a later rule covers rule i depends only on the rules after it, so one pass from the
    // end decides them all.
    std::vector<bool> dead(rules.size(), false);
    {
        CoverIndex later;
        for (size_t i = rules.size(); i-- > 0;) {
            dead[i] = later.lastCovering(rules[i]) != CoverIndex::kNone;
            later.add(rules[i], i);
        }
    }
    LogRules live;
    live.reserve(rules.size());
    for (size_t i = 0; i < rules.size(); ++i)
        if (!dead[i])
            live.push_back(rules[i]);

    // A rule that repeats the level of the nearest earlier rule covering it changes nothing. Each
    // rule is judged against all the rules before it, including ones dropped for this reason.
    CoverIndex earlier;
    rules.clear();
    for (size_t k = 0; k < live.size(); ++k) {
        const size_t cover = earlier.lastCovering(live[k]);
        if (k == 0 || cover == CoverIndex::kNone || live[cover].level != live[k].level)
            rules.push_back(live[k]);
        earlier.add(live[k], k);
    }
}

LogRules compileLogRules(const QString& environment, const LogRulesFileText& file,
                         QString& errors)
{
    LogRules rules = defaultLogRules();
    size_t rejected = 0;
    bool complete = splitLogRules(environment, rules, errors, rejected);
    complete = complete && splitLogRules(file.common, rules, errors, rejected);
    complete = complete && splitLogRules(file.application, rules, errors, rejected);
    if (rejected > kMaxListedBadRules)
        errors += QStringLiteral("Logger WARNING: %1 more rules could not be read and are not listed\n")
                      .arg(rejected - kMaxListedBadRules);
    if (!complete)
        errors += QStringLiteral("Logger WARNING: more than %1 logging rules; the rest are ignored\n")
                      .arg(kMaxLogRules);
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
        if (!rule.listed)
            continue;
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
