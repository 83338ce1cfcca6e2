#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string readText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

size_t countOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

struct ProbeRun {
    int status = -1;
    pid_t pid = 0;
    std::string stderrText;
};

// Runs a probe (the log probe unless another is named) with HOME in a scratch directory and the
// given variables set (an empty value removes the variable).
ProbeRun runProbe(const QTemporaryDir& scratch, const std::vector<std::string>& arguments,
                  const std::map<std::string, std::string>& variables,
                  const char* program = PELQA_LOG_PROBE)
{
    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const size_t equals = text.find('=');
        environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    environment["HOME"] = scratch.path().toStdString();
    environment.erase("XDG_DATA_HOME");
    environment.erase("PELQA_LOG_RULES");
    for (const auto& [name, value] : variables) {
        if (value.empty())
            environment.erase(name);
        else
            environment[name] = value;
    }
    std::vector<std::string> envText;
    for (const auto& [name, value] : environment)
        envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& text : envText)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    std::vector<std::string> argText = {program};
    argText.insert(argText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argText)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    const std::string errPath = scratch.path().toStdString() + "/probe.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ProbeRun run;
    if (posix_spawn(&run.pid, program, &actions, nullptr, argv.data(), envp.data()) == 0)
        waitpid(run.pid, &run.status, 0);
    posix_spawn_file_actions_destroy(&actions);
    run.stderrText = readText(errPath);
    return run;
}

const std::string kStars(40, '*');
const std::string kStarsPattern = "\\*{40}";

// The header block up to the end of the rule list, and what follows it.
void splitLog(const std::string& log, std::string& header, std::string& body)
{
    const std::string rulesTitle = "Active Log Rules:\n";
    const size_t rules = log.find(rulesTitle);
    ASSERT_NE(rules, std::string::npos) << log;
    const size_t end = log.find(kStars + "\n", rules);
    ASSERT_NE(end, std::string::npos) << log;
    header = log.substr(0, end + kStars.size() + 1);
    body = log.substr(header.size());
}

TEST(Logger, DefaultRulesHeaderBlockAndShutdownLine)
{
    QTemporaryDir scratch;
    const std::string logPath = scratch.path().toStdString() + "/run.log";
    const ProbeRun run = runProbe(
        scratch, {logPath, "lib.kernel:d:kernel debug", "lib.kernel:c:kernel critical",
                  "lib.kernel:w:kernel warning", "qt.test:i:qt info", "@lib.kernel:c:other thread"},
        {});
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.stderrText;
    std::string header, body;
    splitLog(readText(logPath), header, body);

    const std::string pid = std::to_string(run.pid);
    const std::regex headerShape(
        kStarsPattern + "\nStarted  : \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"
                 "\nProcess  : " PELQA_LOG_PROBE
                 "\nVersion  : 1\\.600 / 6\\.0\\.408\\.24943 plugin \\(64bit\\)"
                 "\nOS       : [^\n]+"
                 "\nCPU      : [^\n]*"
                 "\nPID      : " + pid + "\nThread ID: [0-9a-f]+ - main\n" + kStarsPattern +
        "\nActive Log Rules:\n\\*=critical\nqt\\*=info\n" + kStarsPattern + "\n");
    EXPECT_TRUE(std::regex_match(header, headerShape)) << header;

    const std::string line = "\\[" + pid + "\\] \\[\\d\\d:\\d\\d:\\d\\d\\] \\[main\\] ";
    const std::regex bodyShape(line + "\\[crt\\] \\[lib\\.kernel\\] kernel critical\n" + line +
                               "\\[inf\\] \\[qt\\.test\\] qt info\n"
                               "\\[" + pid + "\\] \\[[\\d:]+\\] \\[[0-9a-f]+\\] "
                               "\\[crt\\] \\[lib\\.kernel\\] other thread\n"
                               "\\[" + pid + "\\] \\*\\*\\* Logger shutdown \\*\\*\\*\n");
    EXPECT_TRUE(std::regex_match(body, bodyShape)) << body;
    // Every line also goes to standard error.
    EXPECT_NE(run.stderrText.find("[crt] [lib.kernel] kernel critical\n"), std::string::npos);
}

TEST(Logger, RejectedRulesAreReportedFirstAfterTheHeader)
{
    QTemporaryDir scratch;
    const std::string logPath = scratch.path().toStdString() + "/run.log";
    const ProbeRun run = runProbe(scratch, {logPath, "lib.kernel:d:kernel debug"},
                                  {{"PELQA_LOG_RULES", "lib.*=debug;a*b=debug;qt*=info"}});
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.stderrText;
    std::string header, body;
    splitLog(readText(logPath), header, body);
    EXPECT_NE(header.find("Active Log Rules:\n*=critical\nlib.*=debug\nqt*=info\n" + kStars),
              std::string::npos)
        << header;
    const std::regex bodyShape(
        // The logger's own line names its file, line and function in a Debug build.
        "\\[\\d+\\] \\[[\\d:]+\\] \\[main\\] \\[crt\\] \\[default\\] (\\[[^\n]+\\] )?"
        "Errors during Logger "
        "initialization: \"Logger ERROR: LogRule::parse\\(\\) failed on \\\\\"a\\*b=debug\\\\\"\"\n"
        "[^\n]+\\[dbg\\] \\[lib\\.kernel\\] kernel debug\n"
        "[^\n]+\\*\\*\\* Logger shutdown \\*\\*\\*\n");
    EXPECT_TRUE(std::regex_match(body, bodyShape)) << body;
}

// Rejected rules are reported in one line, which also goes to standard error and the system log:
// a flood of them (120 KB of rules no one can read) stays a short line that counts the rest.
TEST(Logger, FloodOfRejectedRulesMakesOneShortLine)
{
    std::string rules;
    for (int i = 0; i < 60000; ++i)
        rules += "a;";
    QTemporaryDir scratch;
    const std::string logPath = scratch.path().toStdString() + "/run.log";
    const ProbeRun run = runProbe(scratch, {logPath}, {{"PELQA_LOG_RULES", rules}});
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.stderrText.substr(0, 2000);
    EXPECT_LT(run.stderrText.size(), 2000u) << run.stderrText.substr(0, 2000);
    EXPECT_EQ(countOf(run.stderrText, "\n"), 1u) << run.stderrText.substr(0, 2000);
    EXPECT_EQ(countOf(run.stderrText, "LogRule::parse() failed on"), 20u);
    EXPECT_NE(run.stderrText.find("Logger WARNING: 59980 more rules could not be read and are not listed"),
              std::string::npos)
        << run.stderrText.substr(0, 2000);
    std::string header, body;
    splitLog(readText(logPath), header, body);
    EXPECT_LT(body.size(), 2000u) << body.substr(0, 2000);
}

TEST(Logger, DefaultPathAndRulesFileInTheLogDirectory)
{
    QTemporaryDir scratch;
    const QString logDir = scratch.path() + "/.local/share/PELQA/Logs";
    ASSERT_TRUE(QDir().mkpath(logDir));
    std::ofstream(logDir.toStdString() + "/LogRules.txt")
        << "# rules for a debugging session\n[common]\nlib.*=debug\n[grafelvideo]\nlib.noisy=off\n";
    const ProbeRun run =
        runProbe(scratch, {"-", "lib.kernel:d:kernel debug", "lib.noisy:c:noisy critical"}, {});
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.stderrText;
    const std::string log = readText(logDir.toStdString() + "/PELQA.log");
    EXPECT_NE(log.find("Active Log Rules:\n*=critical\nqt*=info\nlib.*=debug\nlib.noisy=fatal\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[dbg] [lib.kernel] kernel debug\n"), std::string::npos);
    EXPECT_EQ(log.find("noisy critical"), std::string::npos);
}

// Lines from many threads at once never run into each other.
TEST(Logger, ConcurrentMessagesStayWholeLines)
{
    QTemporaryDir scratch;
    const std::string logPath = scratch.path().toStdString() + "/run.log";
    const ProbeRun run = runProbe(scratch, {logPath, "*lib.kernel:c:burst of one line"}, {});
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
    std::string header, body;
    splitLog(readText(logPath), header, body);
    std::istringstream lines(body);
    std::string line;
    int burstLines = 0;
    const std::regex shape("\\[\\d+\\] \\[[\\d:]+\\] \\[[0-9a-f]+\\] \\[crt\\] \\[lib\\.kernel\\] burst of one line");
    while (std::getline(lines, line)) {
        if (line.find("Logger shutdown") != std::string::npos)
            continue;
        ASSERT_TRUE(std::regex_match(line, shape)) << line;
        ++burstLines;
    }
    EXPECT_EQ(burstLines, 8 * 200);
}

// Without a log file every line still reaches standard error, after one notice that names the
// file that could not be opened and why.
TEST(Logger, WithoutAFileMessagesStillReachStandardError)
{
    struct Case {
        const char* path;
        const char* notice;
    } const cases[] = {
        {"", "*** initLogFile() FAILED: can't open \n"},
        {"/dev/null/run.log", "*** initLogFile() FAILED: can't open /dev/null/run.log: Not a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        QTemporaryDir scratch;
        const ProbeRun run = runProbe(scratch, {c.path, "lib.kernel:c:still here", "lib.kernel:c:and here"}, {});
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.stderrText;
        const std::string line = "\\[\\d+\\] [^\n]+\\[crt\\] \\[lib\\.kernel\\] ";
        const std::regex lines(line + "still here\n" + line + "and here\n");
        ASSERT_EQ(run.stderrText.rfind(c.notice, 0), 0u) << run.stderrText;
        EXPECT_TRUE(std::regex_match(run.stderrText.substr(std::strlen(c.notice)), lines)) << run.stderrText;
    }
}

const std::string kPaintingTag = "[inf] [qt.widgets.painting] ";

// A dialog left open is repainted again and again, and Qt writes info lines in
// "qt.widgets.painting" for every repaint of every widget in it. Under the built-in rules the
// header still lists (qt*=info) they stay out of the log; a rule of one's own that matches the
// category still brings them.
TEST(Logger, RepaintsOfAShownDialogStayOutUnlessARuleAsksForThem)
{
    struct Case {
        const char* rules;
        int repaints;
        bool paintingLines;
    };
    const Case cases[] = {
        {"", 300, false},
        {"lib.*=debug", 300, false},
        {"qt.widgets.painting=info", 20, true},
        {"qt*=debug", 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rules);
        QTemporaryDir scratch;
        const std::string logPath = scratch.path().toStdString() + "/run.log";
        const ProbeRun run =
            runProbe(scratch, {logPath, std::to_string(c.repaints)},
                     {{"PELQA_LOG_RULES", c.rules}, {"QT_QPA_PLATFORM", "offscreen"}}, PELQA_LOG_REPAINT_PROBE);
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.stderrText;
        std::string header, body;
        splitLog(readText(logPath), header, body);
        if (!*c.rules) {
            EXPECT_NE(header.find("Active Log Rules:\n*=critical\nqt*=info\n" + kStars), std::string::npos)
                << header;
        }
        EXPECT_NE(body.find("[crt] [lib.kernel] repaints done\n"), std::string::npos);
        if (c.paintingLines) {
            EXPECT_GE(countOf(body, kPaintingTag), size_t(c.repaints));
        } else {
            EXPECT_EQ(countOf(body, kPaintingTag), 0u);
            EXPECT_LT(body.size(), 2000u) << body.substr(0, 2000);
        }
    }
}

// However long a flood of lines that a rule asked for goes on, one run adds at most
// kMaxLogFileGrowth (4 MB) to the file; one line says where the rest went, and later lines still
// reach standard error. The widgets' long names make Qt's lines long, so that a few hundred
// repaints (twice what the limit takes) are enough, also under the sanitizers.
TEST(Logger, FileGrowthStopsAtItsLimitWithOneLineSayingSo)
{
    QTemporaryDir scratch;
    const std::string logPath = scratch.path().toStdString() + "/run.log";
    const ProbeRun run =
        runProbe(scratch, {logPath, "600", "1000"},
                 {{"PELQA_LOG_RULES", "qt.widgets.painting=info"}, {"QT_QPA_PLATFORM", "offscreen"}},
                 PELQA_LOG_REPAINT_PROBE);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
    std::string header, body;
    splitLog(readText(logPath), header, body);
    const size_t limit = size_t(4) << 20;
    EXPECT_LE(body.size(), limit + 1000);
    EXPECT_GT(body.size(), limit - 1000);
    // Whole lines up to the notice, then only the shutdown line.
    const std::string notice = "[wrn] [default] *** This run has written its limit of 4 MB to the log "
                               "file: later lines go to standard error and the system log only ***\n";
    EXPECT_EQ(countOf(body, notice), 1u);
    const size_t noticeAt = body.find(notice);
    ASSERT_NE(noticeAt, std::string::npos);
    const std::string before = body.substr(0, body.rfind('\n', noticeAt) + 1);
    EXPECT_EQ(countOf(before, kPaintingTag), countOf(before, "\n"));
    const std::regex tail("[^\n]*\n\\[\\d+\\] \\*\\*\\* Logger shutdown \\*\\*\\*\n");
    EXPECT_TRUE(std::regex_match(body.substr(noticeAt), tail)) << body.substr(noticeAt, 1000);
    // Standard error kept everything, the notice and the line after the flood included.
    EXPECT_GT(countOf(run.stderrText, kPaintingTag), countOf(body, kPaintingTag));
    EXPECT_EQ(countOf(run.stderrText, notice), 1u);
    EXPECT_NE(run.stderrText.find("[crt] [lib.kernel] repaints done\n"), std::string::npos);
}

} // namespace
