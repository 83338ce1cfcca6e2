#!/usr/bin/env bash
# package.sh refused at once, saying why and making nothing, when there is no build yet (it says
# how to make one) and when the build folder cannot be written (cmake --install would write
# install_manifest.txt there after copying everything).
#   read_only_build_test.sh scripts/package.sh
set -u
package=$1
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
failed=0

# expect <what> <status> <said> <expected part of what was said>
expect() {
  echo "$1: $3"
  if [ "$2" -ne 1 ] || ! grep -qF "$4" <<<"$3" || [ -e "$scratch/out" ]; then
    echo "FAILED ($1): expected exit status 1, \"$4\" and no $scratch/out (status $2)"
    failed=1
  fi
}

said=$(BUILD_DIR="$scratch/none" bash "$package" "$scratch/out" 2>&1)
expect "no build" $? "$said" "package.sh: there is no build in $scratch/none: make one with 'bash scripts/install-deps.sh && bash scripts/build.sh -DCMAKE_BUILD_TYPE=Release'"

mkdir "$scratch/build"
touch "$scratch/build/CMakeCache.txt"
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
expect "read-only build" $status "$said" \
  "package.sh: the build folder $scratch/build must be writable: cmake --install writes install_manifest.txt into it"
exit $failed
