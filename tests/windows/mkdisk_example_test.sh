#!/usr/bin/env bash
# Runs the README's "Make your own disk" example twice: with the native mkdisk
# and default disk, and with mkdisk.exe under Wine on the Windows tree's copy
# of the disk. Both runs must write the same data.bin, byte for byte, and the
# two default disks must be the same file.
# Usage: mkdisk_example_test.sh README NATIVE_BUILD MKDISK_EXE WINDOWS_DATA_BIN
set -euo pipefail
readme=$1
native=$(realpath "$2")
mkdisk_exe=$(realpath "$3")
windows_disk=$(realpath "$4")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmp "$native/content/data.bin" "$windows_disk" \
  || { echo "FAIL: the Windows tree's data.bin differs from the native one" >&2; exit 1; }

sed -n '/<!-- own-disk-example -->/,/<!-- end of own-disk-example -->/p' "$readme" \
  | sed -n '/^```sh$/,/^```$/p' | sed '1d;$d' >"$work/example.sh"
[ -s "$work/example.sh" ] || { echo "FAIL: no example found in $readme" >&2; exit 1; }

# The Windows run sees a build/ whose mkdisk is mkdisk.exe under Wine.
mkdir -p "$work/native" "$work/windows/build/tools/mkdisk" "$work/windows/build/content"
ln -s "$native" "$work/native/build"
cp "$windows_disk" "$work/windows/build/content/data.bin"
cat >"$work/windows/build/tools/mkdisk/mkdisk" <<WRAPPER
#!/bin/sh
exec wine "$mkdisk_exe" "\$@"
WRAPPER
chmod +x "$work/windows/build/tools/mkdisk/mkdisk"

for side in native windows; do
  (cd "$work/$side" && bash -e "$work/example.sh" >"$work/$side.log" 2>&1) \
    || { cat "$work/$side.log" >&2; echo "FAIL: the example did not run ($side)" >&2; exit 1; }
done
cmp "$work/native/my-disk/data.bin" "$work/windows/my-disk/data.bin" \
  || { echo "FAIL: mkdisk.exe wrote a different disk" >&2; exit 1; }
echo "mkdisk.exe: the README's disk is byte for byte the native one ($(stat -c %s "$work/windows/my-disk/data.bin") bytes)"
