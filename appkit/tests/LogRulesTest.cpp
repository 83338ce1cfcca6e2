/*
 * Tests the logging rule pipeline: parsing one rule, reading the rules file, compiling the sources
 * into one ordered list, compacting that list, and applying it to a QLoggingCategory.
 * compileLogRules starts from built-in rules listed as "*=critical" and "qt*=info". It adds the
 * environment rules, then the file's common section, then its application section, caps the rule
 * count and the error text, and compacts the result. describeLogRules prints the list one rule per
 * line for comparison. A rule-against-rule compaction serves as the reference for compactLogRules
 * on random lists, a timing test guards its linear cost, and the filtering tests show the last
 * matching rule deciding each level.
 */
#include "appkit/LogRules.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <future>
#include <random>

using Pelqa::LogRule;
using Pelqa::LogRules;

namespace {

TEST(LogRuleParse, AcceptedAndRejectedRules)
{
    struct Case {
        const char* text;
        bool valid;
        const char* pattern;
        int32_t level;
        int32_t mode;
    };
    // A trailing star makes a prefix rule and is dropped from the pattern; a lone star gives the
    // empty prefix. Spaces around both sides are trimmed, "true" means debug, and "none", "off"
    // and "false" map to Fatal, the same as "fatal".
    const Case cases[] = {
        {"lib.kernel=debug", true, "lib.kernel", LogRule::Debug, LogRule::Exact},
        {"  lib.* = info ", true, "lib.", LogRule::Info, LogRule::Prefix},
        {"*=warning", true, "", LogRule::Warning, LogRule::Prefix},
        {"a=true", true, "a", LogRule::Debug, LogRule::Exact},
        {"a=critical", true, "a", LogRule::Critical, LogRule::Exact},
        {"a=fatal", true, "a", LogRule::Fatal, LogRule::Exact},
        {"a=none", true, "a", LogRule::Fatal, LogRule::Exact},
        {"a=off", true, "a", LogRule::Fatal, LogRule::Exact},
        {"a=false", true, "a", LogRule::Fatal, LogRule::Exact},
        {"a*b=debug", false, "", 0, 0},        // star inside the name
        {"*a=debug", false, "", 0, 0},
        {"a**=debug", false, "", 0, 0},
        {"x=y=debug", false, "", 0, 0},        // two equals signs
        {"=debug", false, "", 0, 0},           // no name
        {"lib.kernel=verbose", false, "", 0, 0}, // unknown level
        {"lib.kernel=Debug", false, "", 0, 0}, // level names are lower case
        {"lib.kernel", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        LogRule rule;
        QString errors;
        // A failed parse appends one quoted message without a newline, so several rejected rules
        // run together, as in the compile tests below.
        EXPECT_EQ(rule.parse(c.text, errors), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(rule.pattern, c.pattern) << c.text;
            EXPECT_EQ(rule.level, c.level) << c.text;
            EXPECT_EQ(rule.mode, c.mode) << c.text;
            EXPECT_TRUE(errors.isEmpty());
        } else {
            EXPECT_EQ(errors, QString("Logger ERROR: LogRule::parse() failed on \"%1\"").arg(c.text));
        }
    }
}

// Truncate clears any earlier text at this path, and the QFile destructor closes and flushes the
// file before the path is returned.
QString writeRulesFile(const QTemporaryDir& dir, const char* text)
{
    const QString path = dir.path() + "/LogRules.txt";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
}

// From the sources (environment text, rules file) to the active rules as the header
// lists them, and the errors collected on the way.
TEST(LogRulesCompile, SourcesToActiveRules)
{
    struct Case {
        const char* name;
        const char* environment;
        const char* file; // null: no rules file
        const char* active;
        const char* errors;
    };
    // Expected lists follow compile order. A later rule whose pattern covers an earlier one
    // removes it: lib*=warning removes lib.a and lib.b. A rule whose level equals its nearest
    // earlier cover is dropped, as lib.kernel=critical under *=critical. An identical later rule
    // takes the default's place at its own later position, so qt*=info moves after lib.*=debug. In
    // the file case, text before any section and the "[grafel video]" and "[other]" sections are
    // ignored.
    const Case cases[] = {
        {"defaults", "", nullptr, "*=critical\nqt*=info\n", ""},
        {"later identical rule replaces the default", "lib.*=debug;qt*=info", nullptr,
         "*=critical\nlib.*=debug\nqt*=info\n", ""},
        {"newlines separate too, blank pieces are skipped", "lib.*=debug\n\n;a=info;", nullptr,
         "*=critical\nqt*=info\nlib.*=debug\na=info\n", ""},
        {"a # ends the environment text", "lib.*=debug # qt*=debug", nullptr,
         "*=critical\nqt*=info\nlib.*=debug\n", ""},
        {"a rule that repeats its cover's level goes", "lib.kernel=critical;qt.gui=info", nullptr,
         "*=critical\nqt*=info\n", ""},
        {"a later wider rule removes earlier narrow ones", "lib.a=debug;lib.b=info;lib*=warning", nullptr,
         "*=critical\nqt*=info\nlib*=warning\n", ""},
        {"exact rules only cover equal exact rules", "lib=debug;lib*=info;lib=warning", nullptr,
         "*=critical\nqt*=info\nlib*=info\nlib=warning\n", ""},
        {"invalid rules are skipped and reported", "a*b=debug;x=y=debug;=debug;lib.kernel=verbose;ok=debug",
         nullptr, "*=critical\nqt*=info\nok=debug\n",
         "Logger ERROR: LogRule::parse() failed on \"a*b=debug\""
         "Logger ERROR: LogRule::parse() failed on \"x=y=debug\""
         "Logger ERROR: LogRule::parse() failed on \"=debug\""
         "Logger ERROR: LogRule::parse() failed on \"lib.kernel=verbose\""},
        {"file sections: names trimmed and lower-cased, others ignored", "env=debug",
         "before=debug\n[ Common ]\ncommon=debug # comment\n\n[grafel video]\nspaced=debug\n"
         "[  grafelvideo ]\napp=info\n[other]\nother=debug\n",
         "*=critical\nqt*=info\nenv=debug\ncommon=debug\napp=info\n", ""},
        {"the application section overrides common and environment", "lib.*=debug",
         "[grafelvideo]\nlib.*=warning\n[common]\nlib.*=info\n",
         "*=critical\nqt*=info\nlib.*=warning\n", ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        Pelqa::LogRulesFileText file;
        QString errors;
        if (c.file)
            file = Pelqa::readLogRulesFile(writeRulesFile(dir, c.file), "grafelvideo", errors);
        const LogRules rules = Pelqa::compileLogRules(c.environment, file, errors);
        EXPECT_EQ(Pelqa::describeLogRules(rules), c.active) << c.name;
        EXPECT_EQ(errors, c.errors) << c.name;
    }
}

TEST(LogRulesCompile, UnreadableRulesFileIsReported)
{
    QTemporaryDir dir;
    const QString path = writeRulesFile(dir, "[common]\na=debug\n");
    // Leaves only the owner's write bit, so reading fails unless the process may read any file;
    // the check below then skips the test.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    QString errors;
    const Pelqa::LogRulesFileText file = Pelqa::readLogRulesFile(path, "grafelvideo", errors);
    if (QFile(path).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with permission to read anything";
    // The open error ends in a newline, unlike the parse errors, and the common section stays
    // empty.
    EXPECT_EQ(errors, "Error opening \"" + path + "\"\n");
    EXPECT_TRUE(file.common.isEmpty());

    errors.clear();
    // A missing file gives the same message.
    Pelqa::readLogRulesFile(dir.path() + "/missing.txt", "grafelvideo", errors);
    EXPECT_EQ(errors, "Error opening \"" + dir.path() + "/missing.txt\"\n");
}

// A rules file is read only when it is a regular file, without waiting for anything, and only up
// to its limit: a FIFO at the name (nobody writing to it) must not hold the start-up, and a huge
// file must not cost its size in memory and rules.
TEST(LogRulesFile, OnlyRegularFilesAndOnlyTheirBeginningAreRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.path() + "/fifo.txt";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.path() + "/folder.txt";
    ASSERT_TRUE(QDir().mkdir(folder));
    QByteArray large = "[common]\nfirst=debug\n";
    // Padding continues until the text passes the limit, so "beyond=debug" lies wholly past it and
    // must not appear.
    while (large.size() <= Pelqa::kMaxLogRulesFileBytes)
        large += "# padding to make the file larger than what is read of it\n";
    large += "beyond=debug\n";
    const QString big = dir.path() + "/big.txt";
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(large);
    }

    struct Case {
        const char* what;
        QString path;
        QString common;
        QString errors;
    };
    // The oversized file still yields its first rule; the common section comes back as its rules,
    // each followed by a semicolon.
    const Case cases[] = {
        {"FIFO", fifo, "", "Error opening \"" + fifo + "\"\n"},
        {"directory", folder, "", "Error opening \"" + folder + "\"\n"},
        {"larger than the limit", big, "first=debug;",
         "Logger WARNING: \"" + big + "\" is larger than 65536 bytes; the rest is ignored\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString errors;
        // Runs on its own thread, so a read that blocks makes the test fail after five seconds
        // instead of hanging it.
        auto read = std::async(std::launch::async, [&] { return Pelqa::readLogRulesFile(c.path, "grafelvideo", errors); });
        if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "reading the rules file waits";
            // Lets the blocked reader go on.
            ::close(::open(QFile::encodeName(c.path).constData(), O_WRONLY | O_NONBLOCK));
        }
        const Pelqa::LogRulesFileText text = read.get();
        EXPECT_EQ(text.common, c.common);
        EXPECT_EQ(errors, c.errors);
    }
}

// However many rules the sources hold, at most kMaxLogRules are kept (the first ones), and the
// log says so.
TEST(LogRulesCompile, RuleCountIsCapped)
{
    QString environment;
    // 3000 rules are three times the 1000 named in the warning, and the file's rule comes after
    // all of them, so it is among those dropped.
    for (int i = 0; i < 3000; ++i)
        environment += QString("c%1=debug;").arg(i);
    Pelqa::LogRulesFileText file;
    file.common = "late=debug;";
    QString errors;
    const LogRules rules = Pelqa::compileLogRules(environment, file, errors);
    EXPECT_EQ(rules.size(), Pelqa::kMaxLogRules);
    const size_t builtIn = Pelqa::defaultLogRules().size();
    // Kept are the built-ins, then the earliest environment rules. For example, with a cap of 1000
    // and 2 built-ins, c0 to c997 survive, and the last pattern is c997.
    EXPECT_EQ(rules.back().pattern, QString("c%1").arg(Pelqa::kMaxLogRules - builtIn - 1));
    EXPECT_EQ(errors, "Logger WARNING: more than 1000 logging rules; the rest are ignored\n");
}

// The errors become one log line: rejected rules are quoted up to a number and a length, from
// whichever source they come, and the rest are counted.
TEST(LogRulesCompile, RejectedRulesAreListedUpToALimit)
{
    const auto repeat = [](const QString& text, int times) {
        QString out;
        for (int i = 0; i < times; ++i)
            out += text;
        return out;
    };
    const QString quotedBad = "Logger ERROR: LogRule::parse() failed on \"bad\"";
    // A 120000-character name is far past the 200-character quote, so the expected text shows the
    // cut as "..." inside the quotes.
    const QString longRule = repeat("x", 120000) + "=verbose";
    // At most 20 messages are quoted. 60000 bad rules give 20 quoted and 59980 counted. In the
    // second case, 15 come from the environment and 10 from the file, so 20 are quoted and 5
    // counted: one tally runs across both sources. Only the count warning ends in a newline.
    struct Case {
        const char* name;
        QString environment;
        QString common;
        QString errors;
    } const cases[] = {
        {"a flood of tiny bad rules", repeat("bad;", 60000), "",
         repeat(quotedBad, 20) + "Logger WARNING: 59980 more rules could not be read and are not listed\n"},
        {"the count goes on in the rules file", repeat("bad;", 15), repeat("bad;ok=debug;", 10),
         repeat(quotedBad, 20) + "Logger WARNING: 5 more rules could not be read and are not listed\n"},
        {"one long bad rule is quoted up to 200 characters", longRule + ";ok=debug", "",
         "Logger ERROR: LogRule::parse() failed on \"" + repeat("x", 200) + "...\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pelqa::LogRulesFileText file;
        file.common = c.common;
        QString errors;
        Pelqa::compileLogRules(c.environment, file, errors);
        EXPECT_EQ(errors.toStdString(), c.errors.toStdString());
    }
}

// The two compaction passes as they are defined, rule against rule: the reference for the linear
// version on many random lists.
LogRules compactedByDefinition(LogRules rules)
{
    // First pass: a rule is erased when any later rule covers it; i advances only when nothing was
    // erased, because the next rule slides into place.
    for (size_t i = 0; i < rules.size();) {
        bool dead = false;
        for (size_t j = i + 1; j < rules.size() && !dead; ++j)
            dead = rules[j].covers(rules[i]);
        if (dead)
            rules.erase(rules.begin() + ptrdiff_t(i));
        else
            ++i;
    }
    // Second pass, from the end: each rule is compared with its nearest earlier cover and dropped
    // when both have the same level. The break stops at that nearest cover even when the levels
    // differ.
    for (size_t k = rules.size(); k-- > 1;) {
        for (size_t j = k; j-- > 0;) {
            if (rules[j].covers(rules[k])) {
                if (rules[j].level == rules[k].level)
                    rules.erase(rules.begin() + ptrdiff_t(k));
                break;
            }
        }
    }
    return rules;
}

TEST(LogRulesCompact, AgreesWithTheDefinitionOnRandomLists)
{
    // Few short patterns, so that covering rules are common.
    const char* patterns[] = {"", "a", "ab", "abc", "b", "ba", "abd"};
    const int32_t levels[] = {LogRule::Debug, LogRule::Info, LogRule::Warning, LogRule::Critical, LogRule::Fatal};
    // A fixed seed makes every run check the same 3000 lists, so a failing round can be
    // reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        LogRules rules(size_t(random() % 24));
        for (LogRule& rule : rules) {
            rule.pattern = patterns[random() % std::size(patterns)];
            // An empty pattern is always a prefix rule, matching how "*" parses; other patterns
            // are exact or prefix at random.
            rule.mode = rule.pattern.isEmpty() || random() % 2 ? LogRule::Prefix : LogRule::Exact;
            rule.level = levels[random() % std::size(levels)];
        }
        LogRules compacted = rules;
        Pelqa::compactLogRules(compacted);
        // Compared as printed text, so the two lists must agree in order as well as content.
        ASSERT_EQ(Pelqa::describeLogRules(compacted), Pelqa::describeLogRules(compactedByDefinition(rules)))
            << "round " << round << ":\n" << Pelqa::describeLogRules(rules).toStdString();
    }
}

// Its cost grows with the rules' length, not with its square: a hundred thousand rules (far more
// than are ever kept) take well under a second; comparing each with each took minutes. The
// processor time of this thread is measured, so that a loaded machine does not count.
TEST(LogRulesCompact, ManyRulesTakeLinearTime)
{
    LogRules rules;
    for (int i = 0; i < 100000; ++i)
        rules.push_back(LogRule{QString("lib.part%1.sub%2").arg(i % 997).arg(i), i % 2 ? LogRule::Debug : LogRule::Info,
                                i % 3 ? LogRule::Exact : LogRule::Prefix});
    const auto cpuSeconds = [] {
        timespec t {};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    const double start = cpuSeconds();
    Pelqa::compactLogRules(rules);
    EXPECT_LT(cpuSeconds() - start, 20.0);
    EXPECT_FALSE(rules.empty());
}

TEST(LogRulesFilter, LastMatchingRuleDecidesEachLevel)
{
    QString errors;
    const LogRules rules =
        Pelqa::compileLogRules("lib.*=info;lib.kernel=debug;lib.quiet=fatal;app=warning", {}, errors);
    ASSERT_TRUE(errors.isEmpty());
    struct Case {
        const char* category;
        bool debug, info, warning, critical;
    };
    // Each row follows the last matching rule. lib.kernel matches lib.* and then lib.kernel=debug,
    // so all levels are on. lib.quiet=fatal turns all four off. A name no other rule matches, such
    // as "default", falls to *=critical.
    const Case cases[] = {
        {"default", false, false, false, true},  {"qt.core", false, true, true, true},
        {"lib.kernel", true, true, true, true},  {"lib.other", false, true, true, true},
        {"lib.quiet", false, false, false, false}, {"app", false, false, true, true},
        {"apple", false, false, false, true},    // exact rules do not match longer names
    };
    for (const Case& c : cases) {
        QLoggingCategory category(c.category);
        // True for every name, since *=critical matches all of them.
        EXPECT_TRUE(Pelqa::applyLogRules(rules, &category));
        EXPECT_EQ(category.isDebugEnabled(), c.debug) << c.category;
        EXPECT_EQ(category.isInfoEnabled(), c.info) << c.category;
        EXPECT_EQ(category.isWarningEnabled(), c.warning) << c.category;
        EXPECT_EQ(category.isCriticalEnabled(), c.critical) << c.category;
    }
    QLoggingCategory other("other");
    // The only rule, prefix "lib", does not match "other", so no rule applies and false is
    // returned.
    EXPECT_FALSE(Pelqa::applyLogRules({LogRule{"lib", LogRule::Debug, LogRule::Prefix}}, &other));
}

// Qt's per-event categories stay at warning under the built-in rules, which the header lists as
// "*=critical" and "qt*=info" alone; any rule of one's own that matches them decides as usual.
TEST(LogRulesFilter, PerEventQtCategoriesNeedARuleOfOnesOwn)
{
    struct Case {
        const char* environment;
        bool debug, info;
        const char* listed;
    };
    // qt.widgets.painting gets info only from a rule that matches it, and debug only where that
    // rule asks for debug. A rule that compaction drops for repeating qt*=info still enables info,
    // as the qt.widgets.painting=info and qt*=info rows show. "*=debug" replaces both built-ins in
    // the listing.
    const Case cases[] = {
        {"", false, false, "*=critical\nqt*=info\n"},
        {"lib.*=debug", false, false, "*=critical\nqt*=info\nlib.*=debug\n"},
        {"qt.widgets.painting=info", false, true, "*=critical\nqt*=info\n"},
        {"qt.widgets*=info", false, true, "*=critical\nqt*=info\n"},
        {"qt*=info", false, true, "*=critical\nqt*=info\n"},
        {"qt*=debug", true, true, "*=critical\nqt*=debug\n"},
        {"*=debug", true, true, "*=debug\n"},
        {"qt.widgets.painting=warning", false, false, "*=critical\nqt*=info\nqt.widgets.painting=warning\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        QString errors;
        const LogRules rules = Pelqa::compileLogRules(c.environment, {}, errors);
        EXPECT_EQ(Pelqa::describeLogRules(rules), c.listed);
        QLoggingCategory painting("qt.widgets.painting");
        EXPECT_TRUE(Pelqa::applyLogRules(rules, &painting));
        EXPECT_EQ(painting.isDebugEnabled(), c.debug);
        EXPECT_EQ(painting.isInfoEnabled(), c.info);
        // Warning stays on in every row, qt.widgets.painting=warning included.
        EXPECT_TRUE(painting.isWarningEnabled());
        // Qt's other categories keep what the rules give them.
        QLoggingCategory other("qt.widgets.gestures");
        Pelqa::applyLogRules(rules, &other);
        // qt.widgets.gestures has info in every row, from qt*=info or a wider rule.
        EXPECT_TRUE(other.isInfoEnabled());
    }
}

} // namespace
