#pragma once
// Facts about the machine for the logs: processor from /proc/cpuinfo, system from uname.

#include <string>

namespace Pelqa {

struct CpuFacts {
    std::string brand;    // "model name"; empty when the system does not say
    std::string features; // "flags"; empty when the system does not say
};

// Parses the text of /proc/cpuinfo (the first processor's entries).
CpuFacts parseCpuInfo(const std::string& cpuinfo);
CpuFacts readCpuFacts();

// "Linux 6.1.0-18-amd64 (x86_64)  Processors:8 RAM:15890Mb": the system-information text
// that the child program traces at start.
std::string systemInfoText();

} // namespace Pelqa
