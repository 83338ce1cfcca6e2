#pragma once
// The statically linked C++ runtime's std::random_device can draw from arc4random, which the C
// library has only since glibc 2.36. The plug-in modules link that reference to
// __wrap_arc4random instead (ld --wrap), so that they load on older C libraries.

#include <cstdint>

// 32 random bits from the kernel's generator (getrandom, glibc 2.25; /dev/urandom on kernels
// without it). Like arc4random, it never fails: with no source at all it aborts.
extern "C" uint32_t __wrap_arc4random();
