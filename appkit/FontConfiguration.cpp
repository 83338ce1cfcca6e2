/*
 * Checks, without opening it, the file that FONTCONFIG_FILE leads fontconfig to read. candidates
 * lists the paths to try, in order. fontConfigurationProblem stats each in turn and decides on the
 * first that exists: it returns a message for anything other than a directory or a regular file
 * within the size limit. The overload without arguments takes the three values from the
 * environment.
 */
#include "appkit/FontConfiguration.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Pelqa {

namespace {

// The names fontconfig would try for file, in its order.
std::vector<std::string> candidates(const std::string& file, const char* path, const char* home)
{
    // Callers pass only a non-empty name, so front() always has a character.
    if (file.front() == '/')
        return {file};
    // "~/fonts.conf" with home "/home/u" gives "/home/u/fonts.conf". Without a home there is no
    // candidate, so nothing is reported.
    if (file.rfind("~/", 0) == 0)
        return home && *home ? std::vector<std::string>{std::string(home) + file.substr(1)}
                             : std::vector<std::string>{};
    std::vector<std::string> names;
    // /etc/fonts always comes last: path "a::b" gives a, then b, then /etc/fonts, and the empty
    // piece is skipped.
    const std::string folders = std::string(path ? path : "") + ":/etc/fonts";
    size_t start = 0;
    // The loop goes up to start == size so that the piece after the last colon is read; find then
    // returns npos, which min clamps to the end.
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        if (end > start)
            names.push_back(folders.substr(start, end - start) + "/" + file);
        start = end + 1;
    }
    return names;
}

} // namespace

std::string fontConfigurationProblem(const char* file, const char* path, const char* home)
{
    if (!file || !*file)
        return {};
    for (const std::string& name : candidates(file, path, home)) {
        struct stat s {};
        if (::stat(name.c_str(), &s) != 0) {
            // A missing file, or a path through something that is not a folder, only moves on to
            // the next candidate.
            if (errno == ENOENT || errno == ENOTDIR)
                continue;
            return "the font configuration " + name + " (FONTCONFIG_FILE) cannot be looked at: " +
                std::strerror(errno);
        }
        if (S_ISDIR(s.st_mode))
            return {};
        if (!S_ISREG(s.st_mode))
            return "the font configuration " + name + " (FONTCONFIG_FILE) is no regular file";
        if (s.st_size > kLargestFontConfigurationBytes)
            return "the font configuration " + name + " (FONTCONFIG_FILE) is " + std::to_string(s.st_size) +
                " bytes, more than the " + std::to_string(kLargestFontConfigurationBytes) +
                " a configuration is read up to";
        return {};
    }
    // Not there: fontconfig says so itself and goes on with its defaults.
    return {};
}

std::string fontConfigurationProblem()
{
    return fontConfigurationProblem(std::getenv("FONTCONFIG_FILE"), std::getenv("FONTCONFIG_PATH"),
                                    std::getenv("HOME"));
}

} // namespace Pelqa
