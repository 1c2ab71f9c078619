#!/usr/bin/env bash
# Runs every libFuzzer target for SECONDS each (value profiling on), then
# merges what each run found that covers something new into the target's kept
# corpus in the source tree. Usage: scripts/fuzz.sh SECONDS [TARGET...]
# The fuzzing tree is build-fuzz (AddressSanitizer + UBSan), configured and
# built when needed; FUZZ_BUILD names another. A crash stops the script with
# the fuzzer's report and leaves the crashing input in build-fuzz/fuzz-runs/.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift

# Each target and the corpus it keeps.
declare -A corpus=(
  [archive_fuzzer]=tests/resources/fuzz-corpus
  [disk_manifest_fuzzer]=tests/resources/manifest-corpus
  [music_load_fuzzer]=tests/music/fuzz-corpus
  [picture_fuzzer]=tests/resources/picture-corpus
  [text_drawing_fuzzer]=tests/visuals/fuzz-corpus
  [thx_song_fuzzer]=tests/thx/corpus
)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(archive_fuzzer disk_manifest_fuzzer music_load_fuzzer picture_fuzzer text_drawing_fuzzer thx_song_fuzzer)
for target in "${targets[@]}"; do
  [ -n "${corpus[$target]:-}" ] || { echo "unknown fuzz target: $target" >&2; exit 2; }
done

build=${FUZZ_BUILD:-build-fuzz}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMUSICDISK_SANITIZE=ON -DMUSICDISK_FUZZ=ON \
    -DMUSICDISK_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target "${targets[@]}"

for target in "${targets[@]}"; do
  binary=$(find "$build" -type f -name "$target" -perm -u+x | head -n 1)
  kept=${corpus[$target]}
  work=$build/fuzz-runs/$target
  mkdir -p "$work/corpus"
  echo "== $target: $seconds s"
  # New inputs go to the work corpus; the kept corpus is read as seeds.
  (cd "$work" && "$OLDPWD/$binary" -use_value_profile=1 -max_total_time="$seconds" -close_fd_mask=3 \
    -print_final_stats=1 corpus "$OLDPWD/$kept") 2>&1 | tee "$work/log" | grep -E '^#[0-9]+ +(INITED|DONE)|ERROR|stat::' || true
  if grep -q -E '^==[0-9]+==ERROR|^SUMMARY|deadly signal' "$work/log"; then
    echo "$target: the fuzzer found a fault; see $work/log and the crash- file there" >&2
    exit 1
  fi
  # Keep only what adds code coverage to the kept corpus (value profiles
  # would keep hundreds of near-copies).
  "$binary" -merge=1 -close_fd_mask=3 "$kept" "$work/corpus" >/dev/null 2>&1
done
