#!/usr/bin/env bash
# package.sh with a build folder it cannot write into (cmake --install would write
# install_manifest.txt there after copying everything): refused at once, saying why, nothing made.
#   read_only_build_test.sh scripts/package.sh
set -u
package=$1
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
mkdir "$scratch/build"
if [ "$(id -u)" -eq 0 ]; then
  # Permission bits do not stop root: a read-only mount of the test's own does.
  said=$(unshare -m sh -c "mount --bind -o ro '$scratch/build' '$scratch/build' &&
                           BUILD_DIR='$scratch/build' bash '$package' '$scratch/out'" 2>&1)
  status=$?
else
  chmod a-w "$scratch/build"
  said=$(BUILD_DIR="$scratch/build" bash "$package" "$scratch/out" 2>&1)
  status=$?
fi
echo "$said"
expected="package.sh: the build folder $scratch/build must be writable: cmake --install writes install_manifest.txt into it"
if [ "$status" -ne 1 ] || ! grep -qF "$expected" <<<"$said" || [ -e "$scratch/out" ]; then
  echo "FAILED: expected exit status 1, \"$expected\" and no $scratch/out (status $status)"
  exit 1
fi
