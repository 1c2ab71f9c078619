#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer + UBSan (warnings as
# errors, fuzzers with clang) and runs every test; then runs the threaded tests
# again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

common=(-G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1"
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMUSICDISK_WERROR=ON)

cmake -S . -B build-tsan "${common[@]}" -DMUSICDISK_TSAN=ON -DMUSICDISK_BENCH=OFF >/dev/null
tsan_targets=$(cmake --build build-tsan --target help | sed -n 's/^\([A-Za-z0-9_]*_tsan\): .*/\1/p' | tr '\n' ' ')
if [ -n "$tsan_targets" ]; then
  # shellcheck disable=SC2086
  cmake --build build-tsan --target $tsan_targets
  ctest --test-dir build-tsan -L tsan --output-on-failure
fi

cmake -S . -B build-test "${common[@]}" -DMUSICDISK_SANITIZE=ON -DMUSICDISK_FUZZ=ON >/dev/null
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j2 --timeout 600
