#!/usr/bin/env bash
# Installs what is missing; checks that every tracked C++ file is formatted as
# .clang-format says; builds the threaded tests under ThreadSanitizer and
# runs them; builds everything else with AddressSanitizer + UBSan (warnings as
# errors) and runs every test, the fuzzers' kept corpora included; builds the
# Debian package in a release tree, which builds the benchmarks too (sanitizer
# trees build none), checks it and installs it. The libFuzzer programs
# themselves are built by scripts/fuzz.sh: they need a second,
# coverage-instrumented copy of the libraries they drive.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --test

# Formatting first: an unformatted file fails the run in seconds, before any build.
scripts/check-format.sh

# Line tables are all a sanitizer report needs, and far cheaper to build than
# full debug information; lld links the many test programs in a fraction of
# the time the default linker takes. Every tree is a unity build (sources
# compiled in batches, CMakeLists.txt): built once from scratch, it costs about
# half the CPU of compiling source by source.
linker=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld)
common=(-G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -O1"
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMUSICDISK_WERROR=ON -DCMAKE_UNITY_BUILD=ON
        "${linker[@]}")

cmake -S . -B build-tsan "${common[@]}" -DMUSICDISK_TSAN=ON -DMUSICDISK_BENCH=OFF >/dev/null
tsan_targets=$(cmake --build build-tsan --target help | sed -n 's/^\([A-Za-z0-9_]*_tsan\): .*/\1/p' | tr '\n' ' ')
if [ -n "$tsan_targets" ]; then
  # shellcheck disable=SC2086
  cmake --build build-tsan --target $tsan_targets
  ctest --test-dir build-tsan -L tsan --output-on-failure --no-tests=error
fi

cmake -S . -B build-test "${common[@]}" -DMUSICDISK_SANITIZE=ON -DMUSICDISK_FUZZ=OFF -DMUSICDISK_BENCH=OFF >/dev/null
cmake --build build-test
ctest --test-dir build-test --output-on-failure --no-tests=error -j2 --timeout 600

# The Debian package from a release tree of its own (clang, warnings as errors,
# Debian's hardening flags), listed and checked by lintian; the same tree builds
# the benchmarks, optimised as they are measured. It packs the default data.bin
# the sanitizer tree has made (byte for byte what its own generators would
# make) rather than building the generators again. Then the package is unpacked
# and checked, and on a machine that can take it installed, run and removed.
scripts/build-deb.sh build-deb -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMUSICDISK_WERROR=ON \
  -DMUSICDISK_BENCH=ON "-DMUSICDISK_PREBUILT_DISK=$PWD/build-test/content/data.bin"
if ! cmake --build build-deb --target help | grep '^benchmarks:' >/dev/null; then
  echo "Google Benchmark not found: the benchmarks are not built"
fi
tests/support/with-xvfb.sh --root "#3060a0" -- tests/install/deb_install_test.sh build-deb/musicdisk_*.deb \
  build-test/tests/e2e/e2e_x_helper

# The Windows build (scripts/build-windows.sh): libopenmpt and GoogleTest built
# for Windows from Debian's sources (cached outside the clone after the first
# run), the three programs cross-built with build-test's generators and
# data.bin, the zip and the installer, and the Windows tests through Wine.
scripts/build-windows.sh --test build-test
