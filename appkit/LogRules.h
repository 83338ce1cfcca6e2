#pragma once
// Logging rules: which message levels of which categories reach the application log.
// Rules come from built-in defaults, then PELQA_LOG_RULES, then the "common" and the
// application's section of LogRules.txt; for a category, the last rule that matches it
// decides.

#include <QString>

#include <cstdint>
#include <vector>

class QLoggingCategory;

namespace Pelqa {

struct LogRule {
    // Levels are Qt's message type numbers; "fatal" lets nothing pass.
    enum Level : int32_t { Debug = 0, Warning = 1, Critical = 2, Fatal = 3, Info = 4 };
    enum Mode : int32_t { Exact = 0, Prefix = 1 };

    QString pattern;
    int32_t level = Critical;
    int32_t mode = Exact;
    // False only for the built-in rules that hold back Qt's per-event categories: the header's
    // rule listing keeps to the two documented defaults and the rules a user wrote.
    bool listed = true;

    // Reads "category=level" ("lib.*=debug"). On failure appends
    // `Logger ERROR: LogRule::parse() failed on "<text>"` to errors and returns false; a text
    // longer than kMaxQuotedRuleChars is quoted up to there, followed by "...".
    bool parse(const QString& text, QString& errors);

    bool matches(const char* category) const;
    // This rule decides everything `other` decides (so an earlier `other` is dead).
    bool covers(const LogRule& other) const;

    friend bool operator==(const LogRule&, const LogRule&) = default;
};

using LogRules = std::vector<LogRule>;

// What the rules may cost at start-up: a rules file is read up to this many bytes, and at most
// this many rules (the built-in ones included) are kept. Each limit, when reached, adds a
// "Logger WARNING" line to the errors.
inline constexpr int64_t kMaxLogRulesFileBytes = 64 * 1024;
inline constexpr size_t kMaxLogRules = 1000;
// The errors become one log line, which also goes to standard error and the system log: rejected
// rules are quoted there only up to these limits, and the rest are counted in a "Logger WARNING".
inline constexpr size_t kMaxListedBadRules = 20;
inline constexpr int kMaxQuotedRuleChars = 200;

// Categories in which Qt writes an info line for every event: "qt.widgets.painting" writes
// several for every repaint of every widget, about a gigabyte an hour for a dialog left open.
inline constexpr const char* kPerEventQtCategories[] = {"qt.widgets.painting"};

// "*=critical" then "qt*=info" (the rules the header lists when nobody wrote any), then, not
// listed, one rule per category of kPerEventQtCategories that keeps it at "warning". A rule of
// one's own that matches such a category (PELQA_LOG_RULES="qt.widgets.painting=info", or
// "qt*=debug") comes later and so decides for it; the log file's growth limit then protects
// the disk.
LogRules defaultLogRules();

// Parses every rule of a text separated by ';' or newlines (a '#' ends the text) and
// appends the valid ones, while the list holds fewer than kMaxLogRules. False when rules were
// left out for that reason. Each rejected rule adds one to `rejected`; while it stays within
// kMaxListedBadRules, its error text is appended to errors.
bool splitLogRules(const QString& text, LogRules& rules, QString& errors, size_t& rejected);

// The rule texts of a rules file's "[common]" section and of the section named
// `applicationSection`, each line followed by ';'. A file that exists but cannot be read
// adds `Error opening "<path>"` and a newline to errors. Only a regular file is read, opened
// without blocking (a FIFO or a device planted at the name must not hold the program up), and
// only its first kMaxLogRulesFileBytes.
struct LogRulesFileText {
    QString common;
    QString application;
};
LogRulesFileText readLogRulesFile(const QString& path, const QString& applicationSection,
                                  QString& errors);

// Drops rules that a later rule covers, then rules that repeat the level of the nearest
// earlier rule that covers them. Linear in the rules' total length.
void compactLogRules(LogRules& rules);

// Defaults, then the environment text, then the file's sections; compacted.
LogRules compileLogRules(const QString& environment, const LogRulesFileText& file,
                         QString& errors);

// "debug", "warning", "critical", "fatal", "info"; "<error>" for anything else.
QString logLevelName(int32_t level);
// One line per listed rule: pattern, '*' for a prefix rule, '=', level name.
QString describeLogRules(const LogRules& rules);

// Sets the category's switches from the rules; false when no rule matches it.
bool applyLogRules(const LogRules& rules, QLoggingCategory* category);

} // namespace Pelqa
