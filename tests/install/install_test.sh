#!/usr/bin/env bash
# Installs the build into a DESTDIR and checks what lands there: the files,
# the launcher entry, the metainfo and the manual pages (each by its own
# validator), the icons' sizes; then runs the installed program from an empty
# folder, finding its disk through XDG_DATA_DIRS, and reads its window's
# properties back. Run through with-xvfb.sh.
# Usage: install_test.sh BUILD_DIR HELPER
set -uo pipefail
build=$1
helper=$2

source "$(dirname "$0")/../e2e/e2e_common.sh"

root="$work/root"
share="$root/usr/share"

step "cmake --install into a DESTDIR"
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 \
  || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
for file in usr/bin/musicdisk usr/bin/mkdisk usr/bin/thxrender usr/share/musicdisk/data.bin \
  usr/share/applications/musicdisk.desktop usr/share/metainfo/io.github.musicdisk.musicdisk.metainfo.xml \
  usr/share/man/man1/musicdisk.1.gz usr/share/man/man1/mkdisk.1.gz usr/share/man/man1/thxrender.1.gz; do
  [ -s "$root/$file" ] || fail "not installed: $file"
done
for program in musicdisk mkdisk thxrender; do
  [ -x "$root/usr/bin/$program" ] || fail "$program is not executable"
done

step "icons in every size, drawn at that size"
for size in 16 22 24 32 48 64 128 256; do
  icon="$share/icons/hicolor/${size}x${size}/apps/musicdisk.png"
  [ -s "$icon" ] || fail "no ${size}x${size} icon"
  actual=$(identify -format '%w %h %[channels]' "$icon" 2>/dev/null)
  case "$actual" in
    "$size $size srgba"* | "$size $size rgba"*) ;;
    *) fail "${size}x${size} icon is $actual" ;;
  esac
done

step "validators"
validated=0
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$share/applications/musicdisk.desktop" || fail "desktop-file-validate"
  grep -qx 'StartupWMClass=Musicdisk' "$share/applications/musicdisk.desktop" || fail "StartupWMClass"
  validated=$((validated + 1))
else
  echo "SKIP: desktop-file-validate missing (package desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$share/metainfo/io.github.musicdisk.musicdisk.metainfo.xml" \
    >"$work/appstream.txt" 2>&1 || { cat "$work/appstream.txt" >&2; fail "appstreamcli validate"; }
  validated=$((validated + 1))
else
  echo "SKIP: appstreamcli missing (package appstream)"
fi
if command -v groff >/dev/null && command -v man >/dev/null; then
  for page in musicdisk mkdisk thxrender; do
    gz="$share/man/man1/$page.1.gz"
    warnings=$(zcat "$gz" | LC_ALL=C.UTF-8 groff -ww -b -z -man -Tutf8 2>&1)
    [ -z "$warnings" ] || fail "groff warns on $page.1: $warnings"
    # One rendering gives the warnings (stderr) and the page (stdout).
    rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$gz" 2>&1 >"$work/$page.txt")
    [ -z "$rendered" ] || fail "man -l warns on $page.1: $rendered"
    grep -q "EXIT STATUS" "$work/$page.txt" || fail "$page.1 has no EXIT STATUS"
  done
  validated=$((validated + 1))
else
  echo "SKIP: groff or man missing (packages groff-base, man-db)"
fi
echo "validators run: $validated of 3"

step "file managers offer the disk for module files"
entry="$share/applications/musicdisk.desktop"
grep -qx 'Exec=musicdisk %F' "$entry" || fail "the launcher entry does not take files: $(grep '^Exec=' "$entry")"
for type in audio/x-mod audio/x-xm audio/x-it audio/x-s3m; do
  grep '^MimeType=' "$entry" | tr '=;' '\n\n' | grep -qx "$type" || fail "the launcher entry lacks $type"
done
if command -v xdg-mime >/dev/null && command -v update-desktop-database >/dev/null; then
  # As a desktop without its own settings finds it: the MIME cache of the
  # installed entries, and nothing else installed.
  update-desktop-database "$share/applications" || fail "update-desktop-database"
  mkdir -p "$work/mime-home"
  default=$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION HOME="$work/mime-home" \
    XDG_DATA_HOME="$work/mime-home/data" XDG_CONFIG_HOME="$work/mime-home/config" XDG_DATA_DIRS="$share" \
    xdg-mime query default audio/x-xm)
  [ "$default" = musicdisk.desktop ] || fail "xdg-mime query default audio/x-xm: '$default'"
  rm -f "$share/applications/mimeinfo.cache"
else
  echo "SKIP: xdg-mime or update-desktop-database missing (packages xdg-utils, desktop-file-utils)"
fi

step "the metainfo's screenshot is the repository's own picture"
source_dir=$(realpath "$(dirname "$0")/../..")
screenshot=$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$share/metainfo/io.github.musicdisk.musicdisk.metainfo.xml")
repository_file=${screenshot#https://raw.githubusercontent.com/musicdisk/musicdisk/main/}
[ "$repository_file" != "$screenshot" ] || fail "the screenshot is not in the repository: $screenshot"
[ "$(identify -format '%m' "$source_dir/$repository_file" 2>/dev/null)" = PNG ] \
  || fail "no PNG at $repository_file in the repository"

step "the installed program from an empty folder finds the installed disk"
mkdir -p "$work/empty" "$work/home"
(cd "$work/empty" && exec env -u XDG_DATA_HOME HOME="$work/home" XDG_DATA_DIRS="$share" \
  MUSICDISK_AUDIO="wav:$work/capture" MUSICDISK_MESSAGEBOX=log "$root/usr/bin/musicdisk" \
  >"$work/out.txt" 2>"$work/err.txt") &
pid=$!
wait_for_window_and_music "$helper" "$work/capture-music.wav"

step "the window's class and the properties window managers read"
properties=$(xprop -id "$window" WM_CLASS WM_CLIENT_MACHINE _NET_WM_PID WM_HINTS)
echo "$properties" | sed 's/^/  /'
echo "$properties" | grep -qx 'WM_CLASS(STRING) = "musicdisk", "Musicdisk"' || fail "WM_CLASS"
echo "$properties" | grep -qx "WM_CLIENT_MACHINE(STRING) = \"$(uname -n)\"" || fail "WM_CLIENT_MACHINE"
echo "$properties" | grep -qx "_NET_WM_PID(CARDINAL) = $pid" || fail "_NET_WM_PID is not $pid"
echo "$properties" | grep -q 'Client accepts input or input focus: True' || fail "WM_HINTS input"
echo "$properties" | grep -q 'bitmap id # to use for icon:' || fail "WM_HINTS icon"
[ -z "$(ls -A "$work/empty")" ] || fail "the program wrote into the folder: $(ls -A "$work/empty")"

step "stop the program"
kill "$pid"
wait "$pid" 2>/dev/null
pid=""
echo "install: all steps passed"
