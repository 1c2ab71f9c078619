#!/usr/bin/env bash
# wav_compare on recordings made from a reference by cutting and splicing with
# sox: silence before and after, skips that lose sound or insert silence, and
# an end the recording never got. Each case names the gaps and the cut end the
# summary line must report.
# Usage: wav_compare_test.sh WAV_COMPARE
set -uo pipefail
compare=$(realpath "$1")
if ! command -v sox >/dev/null; then
  echo "SKIP: sox missing (package sox)"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

wav() { sox -D -q "$@"; }
silence() { wav -n -r 44100 -c 2 -b 16 "$1" trim 0 "$2"; }
# Four seconds of noise: no stretch of it matches another by chance.
wav -n -r 44100 -c 2 -b 16 ref.wav synth 4 pinknoise vol 0.5
silence lead.wav 0.3
silence gap40.wav 0.04
silence gap120.wav 0.12
piece() { wav ref.wav "$1" trim "$2" "=$3"; }
piece whole.wav 0 4
piece to1.wav 0 1
piece 1to2.wav 1 2
piece to2.wav 0 2
piece 2to3.9.wav 2 3.9
piece 2.06to3.9.wav 2.06 3.9
piece 2.1to4.wav 2.1 4

failures=0
# name | pieces of the recording | expected: longest-gap-ms total-gap-ms cut-end-ms
while IFS='|' read -r name pieces expected; do
  # shellcheck disable=SC2086
  wav $pieces "$name.wav"
  if ! summary=$("$compare" ref.wav "$name.wav" | tail -n 1); then
    echo "FAIL: $name: wav_compare failed"
    failures=$((failures + 1))
    continue
  fi
  read -r _ _ _ minimum _ longest _ total _ _ _ cut <<<"$summary"
  if [ "$longest $total $cut" != "$expected" ] || ! awk -v m="$minimum" 'BEGIN { exit !(m >= 0.99) }'; then
    echo "FAIL: $name: $summary (wanted longest, total, cut: $expected)"
    failures=$((failures + 1))
  else
    echo "ok: $name: $summary"
  fi
done <<'CASES'
clean|lead.wav whole.wav lead.wav|0 0 0
end-not-played|lead.wav to2.wav 2to3.9.wav lead.wav|0 0 100
sound-lost|lead.wav to2.wav 2.06to3.9.wav lead.wav|60 60 100
silence-inserted|lead.wav to2.wav gap40.wav 2to3.9.wav lead.wav|40 40 100
two-underruns|lead.wav to1.wav gap40.wav 1to2.wav gap120.wav 2to3.9.wav lead.wav|120 160 100
lost-near-the-end|lead.wav to2.wav 2.1to4.wav lead.wav|100 100 0
CASES

# A recording without the reference's sound is an error, not a clean result.
silence none.wav 2
if "$compare" ref.wav none.wav >/dev/null 2>&1; then
  echo "FAIL: a silent recording was accepted"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "wav_compare: all cases passed"
