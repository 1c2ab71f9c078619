#!/usr/bin/env bash
# The installer under Wine, silently, for all users and for the current user:
# it puts the programs, the disk and an uninstaller in the folder it records
# in Apps & features, adds the Start-menu shortcut, and the installed program
# runs; the silent uninstaller (which goes on from a copy of itself after its
# first process returns) takes all of it away again.
# Usage: installer_test.sh SETUP_EXE VERSION   (WINEPREFIX set by the caller)
set -euo pipefail
setup=$(realpath "$1")
version=$2
drive_c="$WINEPREFIX/drive_c"
key='Software\Microsoft\Windows\CurrentVersion\Uninstall\musicdisk'

fail() { echo "FAIL: $*" >&2; exit 1; }
# Everything of ours in the prefix: files, folders and shortcuts.
traces() { find "$drive_c" -iname '*musicdisk*' -not -path '*/temp/*' 2>/dev/null | sort; }
# A value of the uninstall key, or nothing when the key is missing.
value() { wine reg query "$1\\$key" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '$1 == name { sub(/^ +/, ""); sub(/^[^ ]+ +REG_[A-Z_]+ +/, ""); print }'; }

# What a failed run (this one or an earlier) left in the prefix goes away.
clean_prefix() {
  traces | while IFS= read -r trace; do rm -rf "$trace"; done
  for root in HKLM HKCU; do wine reg delete "$root\\$key" /f >/dev/null 2>&1 || true; done
}
clean_prefix
trap 'status=$?; [ $status -eq 0 ] || clean_prefix; exit $status' EXIT
[ -z "$(traces)" ] || fail "the prefix holds musicdisk before the test: $(traces)"
for mode in AllUsers:HKLM CurrentUser:HKCU; do
  option=${mode%%:*}
  root=${mode##*:}
  wine "$setup" /S "/$option" || fail "$option: the installer failed"
  location=$(value "$root" InstallLocation)
  [ -n "$location" ] || fail "$option: no Apps & features entry under $root"
  folder=$(winepath -u "$location" | sed 's|/$||')
  for file in musicdisk.exe mkdisk.exe thxrender.exe data.bin README.txt uninstall.exe; do
    [ -f "$folder/$file" ] || fail "$option: $location lacks $file"
  done
  [ "$(value "$root" DisplayVersion)" = "$version" ] || fail "$option: DisplayVersion is not $version"
  value "$root" UninstallString | grep -q 'uninstall.exe' || fail "$option: no UninstallString"
  traces | grep -q 'musicdisk\.lnk$' || fail "$option: no Start-menu shortcut"
  case "$option:$location" in
    AllUsers:*"Program Files"*|CurrentUser:*users*) ;;
    *) fail "$option: installed in $location" ;;
  esac
  installed=$(wine "$folder/musicdisk.exe" --version | tr -d '\r')
  [ "$installed" = "musicdisk $version" ] || fail "$option: the installed program says '$installed'"
  echo "$option: installed in $location"

  wine "$folder/uninstall.exe" /S "/$option" || fail "$option: the uninstaller failed"
  # The first process hands over to a copy of itself in the temp folder and
  # returns: wait until the folder is gone.
  for _ in $(seq 1 300); do
    [ -e "$folder" ] || break
    sleep 0.2
  done
  [ ! -e "$folder" ] || fail "$option: $location is still there: $(ls -A "$folder")"
  [ -z "$(value "$root" InstallLocation)" ] || fail "$option: the Apps & features entry is still there"
  [ -z "$(traces)" ] || fail "$option: left behind: $(traces)"
  echo "$option: uninstalled, nothing left"
done
