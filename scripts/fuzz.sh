#!/usr/bin/env bash
# Runs libFuzzer on the readers of what the other process sends (parameter texts, render requests
# and replies) and on those that look into a picture file before it is decoded, under
# AddressSanitizer and UBSan, each for a while:
#   bash scripts/fuzz.sh [seconds per target, default 60]
# Builds with clang into build-fuzz/; findings and the grown corpus stay in build-fuzz/fuzz/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
bash "$root/scripts/install-deps.sh"
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-dev ||
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang-14 libclang-rt-14-dev
fi
build=${BUILD_DIR:-$root/build-fuzz}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELQA_SANITIZE=address -DPELQA_FUZZ=ON
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target fuzz-paramtext fuzz-renderrequest fuzz-pictureheaders
# libFuzzer reports an input that leaks as a finding, like a crash.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for target in channel/fuzz-paramtext channel/fuzz-renderrequest tools/picturefiles/fuzz-pictureheaders; do
  name=$(basename "$target")
  work="$build/fuzz/${name#fuzz-}"
  mkdir -p "$work/corpus"
  echo "== $name for $seconds s"
  (cd "$work" && "$build/$target" -max_total_time="$seconds" -max_len=65536 \
      -timeout=10 -rss_limit_mb=4096 corpus)
done
echo "fuzzing done: no crash, leak, read out of bounds or hang found"
