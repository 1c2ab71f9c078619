#!/usr/bin/env bash
# End-to-end run of the program on a three-tune disk made by mkdisk build from
# modules written here: the panel shows the manifest's composers, next wraps
# after three, and extraction writes the three modules under the manifest's
# names. Run through with-xvfb.sh --tray.
# Usage: own_disk_e2e_test.sh MUSICDISK PROBE MKDISK
set -uo pipefail
program=$1
probe=$2
mkdisk=$3

source "$(dirname "$0")/../e2e/e2e_common.sh"

composer_is() { "$probe" composer $(at 91 265) "$1"; }
expect_composer() { wait_for 100 composer_is "$1" || fail "composer line is not \"$1\" ($(composer_is "$1") pixels differ)"; }

step "mkdisk build makes the disk from the manifest"
"$probe" fixtures "$work/src" || fail "cannot write the fixtures"
cat >"$work/src/disk.ini" <<'MANIFEST'
[disk]
# pictures and chip tune come from the base disk
[tunes]
modules/intro.xm  = Lumen | Glacier Dawn
modules/boat.mod  = Skarv | Paper Boat | mono
modules/copper.it = Fjordwalker | Copper Lanes
MANIFEST
"$mkdisk" build "$work/src/disk.ini" "$work/my.bin" --base "$work/src/base.bin" || fail "mkdisk build failed"

step "the panel shows the first row's composer"
start_disk "$work/my.bin" "$program" null
expect_composer Lumen

step "next steps through the three rows and wraps to the first"
for composer in Skarv Fjordwalker Lumen; do
  click_at 109 221
  expect_composer "$composer"
done

step "previous wraps back to the last row"
click_at 104 163
expect_composer Fjordwalker

step "hidden mode: a click on the panel extracts the three tunes"
open_hidden_mode
sleep 0.5
click_at 169 287
wait_for 100 sh -c "[ \$(ls '$work/elite' 2>/dev/null | wc -l) -ge 3 ]" || fail "elite/ incomplete"
sleep 0.5
[ "$(ls "$work/elite" | wc -l)" -eq 3 ] || fail "elite/ has $(ls "$work/elite")"
cmp "$work/elite/Lumen - Glacier Dawn.xm" "$work/src/modules/intro.xm" || fail "intro.xm differs"
cmp "$work/elite/Skarv - Paper Boat.mod" "$work/src/modules/boat.mod" || fail "boat.mod differs"
cmp "$work/elite/Fjordwalker - Copper Lanes.it" "$work/src/modules/copper.it" || fail "copper.it differs"

step "quit ends the program with status 1"
click_at 320 129
wait_for_disk_end
[ "$status" -eq 1 ] || fail "exit status $status"
echo "own disk end-to-end: all steps passed"
