/*
 * Turns /proc/cpuinfo text into the processor's brand and feature flags, and builds a one-line
 * system description from uname and sysconf for the logs.
 */
#include "appkit/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace Pelqa {

namespace {

std::string trim(const std::string& text)
{
    // Leading spaces and tabs are dropped; trailing ones are dropped along with a carriage return.
    // A line of blanks only gives "".
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return std::string();
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

} // namespace

CpuFacts parseCpuInfo(const std::string& cpuinfo)
{
    CpuFacts facts;
    std::istringstream lines(cpuinfo);
    std::string line;
    // Lines without a colon are skipped. The key is trimmed, so "model name\t: X" matches. Only
    // the first value of each key is kept, and reading stops once both are found, so later
    // processors' blocks are not read.
    while (std::getline(lines, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = trim(line.substr(0, colon));
        if (key == "model name" && facts.brand.empty())
            facts.brand = trim(line.substr(colon + 1));
        else if (key == "flags" && facts.features.empty())
            facts.features = trim(line.substr(colon + 1));
        if (!facts.brand.empty() && !facts.features.empty())
            break;
    }
    return facts;
}

CpuFacts readCpuFacts()
{
    // If the file cannot be read, nothing is copied into text, and the result is two empty facts.
    std::ifstream file("/proc/cpuinfo");
    std::ostringstream text;
    text << file.rdbuf();
    return parseCpuInfo(text.str());
}

std::string systemInfoText()
{
    std::string text;
    utsname names {};
    // If uname fails, a fixed text stands in for the system part.
    if (uname(&names) == 0)
        text = std::string(names.sysname) + " " + names.release + " (" + names.machine + ")";
    else
        text = "Linux (x86_64)";
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // A sysconf result of -1 or 0 leaves out the whole processor and RAM part.
    if (processors > 0 && pages > 0 && pageSize > 0) {
        // The multiplication is unsigned 64-bit, and the shift by 20 truncates to whole mebibytes:
        // 2097152 pages of 4096 bytes give 8192.
        const unsigned long long megabytes =
            (static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize)) >> 20;
        text += "  Processors:" + std::to_string(processors) + " RAM:" + std::to_string(megabytes) +
                "Mb";
    }
    return text;
}

} // namespace Pelqa
