#!/usr/bin/env bash
# Makes the installable bundles from a build and checks them:
#   bash scripts/package.sh DIR       (the build in build/, or $BUILD_DIR)
# DIR gets GrafelVideoArtistic.ofx.bundle (OpenFX) and GrafelVideoEsquisse.plugin (After
# Effects): each plug-in with its child program, the Qt libraries and plug-ins that program loads
# and the C++ runtime (`cmake --install --strip`). Then every ELF file in them is checked
# (packaging/check_bundle.py), which prints each bundle's size in MB (millions of bytes). The
# build folder must be writable: the build is brought up to date, and `cmake --install` writes
# install_manifest.txt into it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 1 ]; then
  echo "usage: bash scripts/package.sh DIR" >&2
  exit 2
fi
out=$1
build=${BUILD_DIR:-$root/build}
bundles=(GrafelVideoArtistic.ofx.bundle GrafelVideoEsquisse.plugin)
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "package.sh: there is no build in $build: make one with 'bash scripts/install-deps.sh &&" \
    "bash scripts/build.sh -DCMAKE_BUILD_TYPE=Release' (or name another build folder in BUILD_DIR)" >&2
  exit 1
fi
if [ ! -w "$build" ]; then
  echo "package.sh: the build folder $build must be writable: cmake --install writes install_manifest.txt into it" >&2
  exit 1
fi
cmake --build "$build" --target GrafelVideoArtistic GrafelVideoEsquisse
mkdir -p "$out"
# Files of an earlier package that the build no longer makes must not stay behind.
for b in "${bundles[@]}"; do
  rm -rf "${out:?}/$b"
done
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake --install "$build" --prefix "$out" --strip >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
grep -v '^-- \(Installing\|Up-to-date\)' "$log" || true
python3 "$root/packaging/check_bundle.py" --readme "$root/README.md" "${bundles[@]/#/$out/}"
