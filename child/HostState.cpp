#include "child/HostState.h"

#include <atomic>

namespace Pelqa::Child {

namespace {
// Relaxed is enough: the kind is a lone value with nothing published alongside it, and the
// master sends M2S_ParamsSetup before its first render request anyway.
std::atomic<int32_t> g_hostKind{0};

constexpr uint32_t fourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 |
           uint32_t(uint8_t(d));
}
constexpr uint32_t byteSwapped(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}
} // namespace

int32_t hostKind()
{
    return g_hostKind.load(std::memory_order_relaxed);
}

void setHostKind(int32_t kind)
{
    g_hostKind.store(kind, std::memory_order_relaxed);
}

int32_t hostKindFromSetupValue(uint32_t value)
{
    constexpr uint32_t fxtc = fourCC('F', 'X', 'T', 'C');
    constexpr uint32_t prmr = fourCC('P', 'r', 'M', 'r');
    // Hosts have sent the code in both byte orders.
    if (value == fxtc || value == byteSwapped(fxtc))
        return 1;
    if (value == prmr || value == byteSwapped(prmr))
        return 2;
    return 0;
}

} // namespace Pelqa::Child
