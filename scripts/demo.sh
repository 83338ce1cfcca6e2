#!/usr/bin/env bash
# Builds the OpenFX plug-in bundle with its child program and draws a sample picture through
# them, the way an OpenFX host would:
#   bash scripts/demo.sh [picture [result]] [ofx-render options...]
# The picture and the result are what comes before the first option (a word starting with '-'):
# testdata/coffee.png by default, drawn into out/<its name>-drawn.png unless a result is given.
# With --list or --help, ofx-render prints and draws nothing. PELQA_BUILD_TYPE and PELQA_WERROR
# as for scripts/test.sh, BUILD_DIR and JOBS as for scripts/build.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
input=$root/testdata/coffee.png
output=
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  input=$1
  shift
  if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
    output=$1
    shift
  fi
fi
output=${output:-$root/out/$(basename "${input%.*}")-drawn.png}
draws=true
for option in "$@"; do
  case $option in
    --list | --help | -h) draws=false ;;
  esac
done
bash "$root/scripts/install-deps.sh"
export BUILD_DIR=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${PELQA_BUILD_TYPE:-RelWithDebInfo}" \
  -DPELQA_WERROR="${PELQA_WERROR:-OFF}"
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target GrafelVideoArtistic ofx-render
# ofx-render makes a missing output folder itself, and refuses before drawing what it cannot write.
"$BUILD_DIR/tools/ofxhost/ofx-render" \
  --bundle "$BUILD_DIR/plugins/openfx/GrafelVideoArtistic.ofx.bundle" \
  --input "$input" --output "$output" "$@"
if [ "$draws" = true ]; then
  echo "Drawn picture: $output"
fi
