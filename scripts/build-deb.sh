#!/usr/bin/env bash
# Builds the Debian package from a release build (with Debian's hardening
# flags), lists its contents and checks it with lintian.
# Usage: scripts/build-deb.sh [BUILD_DIR [CMAKE_OPTION...]]    (default build-deb)
#   CMAKE_OPTIONs go to the tree's configuration, e.g. -DCMAKE_CXX_COMPILER=clang++,
#   or -DMUSICDISK_PREBUILT_DISK=PATH to pack a data.bin another tree of the
#   same source has made instead of generating it.
# Needs the test tools (scripts/install-deps.sh --test): dpkg-dev, file, lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
[ $# -gt 0 ] && shift

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# The package's programs are stripped and no debug symbols are kept, so nothing
# is compiled with -g (a third of the compile time); the release flags add only
# NDEBUG, so Debian's -O2 stands.
export DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# A unity build: the tree is built once from scratch, where compiling sources
# in batches costs about half the CPU.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMUSICDISK_TESTS=OFF -DMUSICDISK_BENCH=OFF "${launcher[@]}" \
  -DCMAKE_UNITY_BUILD=ON \
  -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
  "-DCMAKE_C_FLAGS=$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" "$@" >/dev/null
cmake --build "$build"
rm -f "$build"/musicdisk_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/musicdisk_*.deb)
echo "package: $deb"
dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Architecture\|Depends\|Installed-Size\):/  \1:/p'
dpkg-deb -c "$deb"
if command -v lintian >/dev/null; then
  # Errors and warnings fail; the informational tags kept are in the README.
  lintian --fail-on error,warning --tag-display-limit 0 "$deb"
else
  echo "SKIP: lintian missing (package lintian)"
fi
