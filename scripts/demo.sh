#!/usr/bin/env bash
# Builds the OpenFX plug-in bundle with its child program and draws a sample picture through
# them, the way an OpenFX host would:
#   bash scripts/demo.sh [picture.png] [result.png] [ofx-render options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
input=${1:-$root/testdata/coffee.png}
output=${2:-$root/out/$(basename "${input%.*}")-drawn.png}
shift $(( $# > 2 ? 2 : $# ))
bash "$root/scripts/install-deps.sh"
export BUILD_DIR=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target GrafelVideoArtistic ofx-render
mkdir -p "$(dirname "$output")"
"$BUILD_DIR/tools/ofxhost/ofx-render" \
  --bundle "$BUILD_DIR/plugins/openfx/GrafelVideoArtistic.ofx.bundle" \
  --input "$input" --output "$output" "$@"
echo "Drawn picture: $output"
