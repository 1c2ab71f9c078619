#!/usr/bin/env bash
# Installs what is missing; builds the threaded tests under ThreadSanitizer and
# runs them; builds everything else with AddressSanitizer + UBSan (warnings as
# errors, fuzzers with clang) and runs every test; and checks that the
# benchmarks build, in a plain tree of their own (sanitizer trees build none).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --test

# Line tables are all a sanitizer report needs, and far cheaper to build than
# full debug information.
common=(-G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -O1"
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMUSICDISK_WERROR=ON)

cmake -S . -B build-tsan "${common[@]}" -DMUSICDISK_TSAN=ON -DMUSICDISK_BENCH=OFF >/dev/null
tsan_targets=$(cmake --build build-tsan --target help | sed -n 's/^\([A-Za-z0-9_]*_tsan\): .*/\1/p' | tr '\n' ' ')
if [ -n "$tsan_targets" ]; then
  # shellcheck disable=SC2086
  cmake --build build-tsan --target $tsan_targets
  ctest --test-dir build-tsan -L tsan --output-on-failure --no-tests=error
fi

cmake -S . -B build-test "${common[@]}" -DMUSICDISK_SANITIZE=ON -DMUSICDISK_FUZZ=ON -DMUSICDISK_BENCH=OFF >/dev/null
cmake --build build-test
ctest --test-dir build-test --output-on-failure --no-tests=error -j2 --timeout 600

# The benchmarks only have to build here (no optimisation, no debug information:
# the cheapest compile); measure in a Release tree.
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DMUSICDISK_WERROR=ON -DMUSICDISK_TESTS=OFF >/dev/null
if cmake --build build-bench --target help | grep '^benchmarks:' >/dev/null; then
  cmake --build build-bench --target benchmarks
else
  echo "Google Benchmark not found: the benchmarks are not built"
fi
