#!/usr/bin/env bash
# Runs the README's "Make your own disk" example as written, against this
# build (linked in as build/), and checks the disk it makes.
# Usage: readme_example_test.sh README BUILD_DIR
set -euo pipefail
readme=$1
build=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sed -n '/<!-- own-disk-example -->/,/<!-- end of own-disk-example -->/p' "$readme" \
  | sed -n '/^```sh$/,/^```$/p' | sed '1d;$d' >"$work/example.sh"
[ -s "$work/example.sh" ] || { echo "FAIL: no example found in $readme" >&2; exit 1; }
ln -s "$build" "$work/build"
(cd "$work" && bash -e example.sh) || { echo "FAIL: the example did not run" >&2; exit 1; }

"$build/tools/mkdisk/mkdisk" unpack "$work/my-disk/data.bin" "$work/unpacked" >/dev/null
cat "$work/unpacked/disk.ini"
for row in 'glacier_dawn.xm = Me | Morning Light' 'paper_boat.mod = Me | Small Boat | mono' \
           'copper_lanes.it = A Friend | Copper Road' 'scroll = scroll.txt'; do
  grep -qxF "$row" "$work/unpacked/disk.ini" || { echo "FAIL: disk.ini lacks: $row" >&2; exit 1; }
done
cmp "$work/unpacked/paper_boat.mod" "$work/my-disk/modules/paper_boat.mod"
grep -qxF 'Hello from my own music disk! Three tunes, one file.' "$work/unpacked/scroll.txt" \
  || { echo "FAIL: scroll text" >&2; exit 1; }
echo "README example: the disk holds its own table"
