#!/usr/bin/env bash
# Everything from a fresh Debian 12 machine to a passing test run:
#   bash scripts/test.sh                 plain build in build/
#   bash scripts/test.sh address         AddressSanitizer + UBSan in build-address/
#   bash scripts/test.sh thread          ThreadSanitizer in build-thread/
# PELQA_BUILD_TYPE picks the CMake build type of the plain build (default RelWithDebInfo; the
# sanitizer builds keep RelWithDebInfo for readable reports); PELQA_WERROR=ON turns warnings
# into errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
san=${1:-}
werror=${PELQA_WERROR:-OFF}
if [ -n "$san" ]; then
  export BUILD_DIR=${BUILD_DIR:-$root/build-$san}
  bash "$root/scripts/build.sh" -DPELQA_SANITIZE="$san" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELQA_WERROR="$werror"
  # LeakSanitizer checks every test program and every program a test starts (child programs,
  # tools) when it exits. cmake/lsan.supp names only what Qt and the system libraries allocate and
  # keep for the life of the process; the libraries have no frame pointers, so the allocations'
  # stacks are taken by the slower unwinder, deep enough to show whose cache an allocation is for.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0:malloc_context_size=16}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/cmake/lsan.supp:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  # Races inside libraries not built for the sanitizer only (see cmake/tsan.supp).
  export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/cmake/tsan.supp}
else
  export BUILD_DIR=${BUILD_DIR:-$root/build}
  bash "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE="${PELQA_BUILD_TYPE:-RelWithDebInfo}" -DPELQA_WERROR="$werror"
fi
cd "$BUILD_DIR"
ctest --output-on-failure -j "${JOBS:-$(nproc)}" ${CTEST_ARGS:-}
