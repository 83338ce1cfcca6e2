/*
 * Tests the file side of the logger: opening the log file, formatting one line, and reading
 * processor facts. openLogFile is tried against a new path, files last written two hours and two
 * days before the given time, and a symbolic link, a FIFO and a directory at the path. Each case
 * checks whether the file opens, whether the old text is continued, and what the path holds after
 * one write. Further tests check the permission bits of a new file, the bracketed fields from
 * formatLogLine, and parseCpuInfo on sample /proc/cpuinfo text.
 */
#include "appkit/LogFile.h"
#include "appkit/LogLine.h"
#include "appkit/SystemInfo.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads the whole file into one string for comparison with the expected content.
std::string readText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text, std::time_t modified)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // utime runs; otherwise a late write could move the modification time again.
    std::ofstream(path) << text;
    // Sets access and modification times to the given time, which openLogFile compares with its
    // now argument.
    utimbuf times {modified, modified};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

// What openLogFile makes of what it finds at the path; "X" is then written through it.
TEST(LogFileOpen, ExistingFilesAndHostilePaths)
{
    // One value of now is passed to openLogFile, so the ages of two hours and two days are exact
    // despite the clock moving during the test.
    const std::time_t now = std::time(nullptr);
    struct Case {
        const char* name;
        const char* setup; // none, recent, old, symlink, fifo, directory
        bool opens;
        bool continued;
        const char* content; // of the path afterwards; null: not checked
    };
    const Case cases[] = {
        {"new file", "none", true, false, "X"},
        {"written two hours ago: continued", "recent", true, true, "oldX"},
        {"written two days ago: started afresh", "old", true, false, "X"},
        {"symbolic link: refused, target untouched", "symlink", false, false, nullptr},
        {"FIFO: refused without blocking", "fifo", false, false, nullptr},
        {"directory: refused", "directory", false, false, nullptr},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        // Each case gets a fresh directory, so a file, link or FIFO left by another case cannot
        // change the outcome.
        const std::string path = dir.path().toStdString() + "/PELQA.log";
        const std::string target = dir.path().toStdString() + "/target";
        const std::string setup = c.setup;
        if (setup == "recent") {
            // Two hours old counts as recent: the file is kept and the write is appended, giving
            // "oldX".
            writeText(path, "old", now - 2 * 3600);
        } else if (setup == "old") {
            // Two days old: the old text is dropped and the file holds only "X".
            writeText(path, "old", now - 2 * 24 * 3600);
        } else if (setup == "symlink") {
            writeText(target, "secret", now);
            // The link points at a file holding "secret"; after the call the target must still
            // hold exactly that.
            ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
        } else if (setup == "fifo") {
            // Nobody opens this FIFO for writing, so an open that waited for a writer would hang
            // the test.
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        } else if (setup == "directory") {
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        }

        const Pelqa::OpenedLogFile opened = Pelqa::openLogFile(path, now);
        EXPECT_EQ(opened.fd >= 0, c.opens) << c.name;
        EXPECT_EQ(opened.continued, c.continued) << c.name;
        if (opened.fd >= 0) {
            EXPECT_TRUE(Pelqa::writeAllToFile(opened.fd, "X", 1));
            close(opened.fd);
        }
        if (c.content) {
            EXPECT_EQ(readText(path), c.content) << c.name;
        }
        if (setup == "symlink") {
            EXPECT_EQ(readText(target), "secret");
        }
    }
    // An empty path is refused with fd -1.
    EXPECT_EQ(Pelqa::openLogFile("", now).fd, -1);
}

TEST(LogFileOpen, NeverMadeWritableByOthers)
{
    QTemporaryDir dir;
    // umask(0) removes the mask that usually strips group and other write bits, so the 0644
    // expected below must come from openLogFile itself. The old mask is restored before any
    // assertion can return.
    const mode_t previous = umask(0);
    const std::string path = dir.path().toStdString() + "/PELQA.log";
    const Pelqa::OpenedLogFile opened = Pelqa::openLogFile(path, std::time(nullptr));
    umask(previous);
    ASSERT_GE(opened.fd, 0);
    close(opened.fd);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(LogLineFormat, LevelTagsAndFileBracket)
{
    struct Case {
        QtMsgType type;
        const char* file;
        const char* function;
        const char* text;
        const char* line;
    };
    // Fields come in the order pid prefix, clock, thread, level tag, category. A trailing newline
    // in the text is not doubled. The file bracket appears only for critical and fatal messages:
    // the warning case carries a file and function but shows neither.
    const Case cases[] = {
        {QtDebugMsg, nullptr, nullptr, "hello", "[42] [10:11:12] [main] [dbg] [lib.kernel] hello\n"},
        {QtInfoMsg, nullptr, nullptr, "x\n", "[42] [10:11:12] [main] [inf] [lib.kernel] x\n"},
        {QtWarningMsg, "a.cpp", "f()", "w", "[42] [10:11:12] [main] [wrn] [lib.kernel] w\n"},
        {QtCriticalMsg, nullptr, nullptr, "c", "[42] [10:11:12] [main] [crt] [lib.kernel] c\n"},
        {QtCriticalMsg, "a.cpp", "f()", "c",
         "[42] [10:11:12] [main] [crt] [lib.kernel] [a.cpp:7 f()] c\n"},
        {QtCriticalMsg, "a.cpp", nullptr, "c", "[42] [10:11:12] [main] [crt] [lib.kernel] [a.cpp:7] c\n"},
        {QtFatalMsg, nullptr, "f()", "c", "[42] [10:11:12] [main] [fatal] [lib.kernel] [f()] c\n"},
        {QtInfoMsg, nullptr, nullptr, "", "[42] [10:11:12] [main] [inf] [lib.kernel] \n"},
    };
    for (const Case& c : cases) {
        Pelqa::LogLineContext context;
        context.pidPrefix = "[42] ";
        context.clock = "10:11:12";
        context.thread = "main";
        context.type = c.type;
        context.category = "lib.kernel";
        context.file = c.file;
        context.line = 7;
        context.function = c.function;
        EXPECT_EQ(Pelqa::formatLogLine(context, QString::fromUtf8(c.text)), c.line);
    }
}

TEST(SystemInfo, CpuFactsFromCpuinfo)
{
    // The brand is taken from the first model name line, with its trailing space trimmed; the
    // second processor's "Other" does not replace it.
    const Pelqa::CpuFacts facts = Pelqa::parseCpuInfo(
        "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Some CPU @ 3.00GHz \n"
        "flags\t\t: fpu sse2 avx2\n\nprocessor\t: 1\nmodel name\t: Other\n");
    EXPECT_EQ(facts.brand, "Some CPU @ 3.00GHz");
    EXPECT_EQ(facts.features, "fpu sse2 avx2");
    // Text without model name or flags lines leaves both fields empty.
    const Pelqa::CpuFacts none = Pelqa::parseCpuInfo("processor : 0\nBogoMIPS : 50\n");
    EXPECT_TRUE(none.brand.empty() && none.features.empty());
    // Only looks for the processor label, since the live values depend on the machine.
    EXPECT_NE(Pelqa::systemInfoText().find("  Processors:"), std::string::npos);
}

} // namespace
