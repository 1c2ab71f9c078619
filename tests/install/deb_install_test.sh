#!/usr/bin/env bash
# The Debian package as a user gets it. First its control data and its files,
# unpacked with dpkg -x into a temporary root: no maintainer scripts, the
# homepage the metainfo names, the launcher entry, metainfo and manual pages
# through their validators, the programs' versions. Then, only as root on a
# machine where no musicdisk is installed (CI's fresh machine), the package is
# installed with apt-get, started from a home folder through its launcher
# entry's command line, finds its installed disk and plays, and is removed
# again, leaving none of its files; on any failure it is removed too. Elsewhere
# those steps are skipped with a line saying why.
# Run through with-xvfb.sh. Usage: deb_install_test.sh DEB HELPER
set -uo pipefail
deb=$(realpath "$1")
helper=$(realpath "$2")

source "$(dirname "$0")/../e2e/e2e_common.sh"

version=$(dpkg-deb -f "$deb" Version)
metainfo=usr/share/metainfo/io.github.musicdisk.musicdisk.metainfo.xml

step "control data"
dpkg-deb -f "$deb" Package Version Architecture Depends Homepage | sed 's/^/  /'
[ "$(dpkg-deb -f "$deb" Package)" = musicdisk ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libopenmpt0 libasound2 libx11-6 libsystemd0; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
control_files=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$control_files" = "control md5sums " ] || fail "control files other than control and md5sums: $control_files"

step "the files, unpacked into a temporary root"
root="$work/root"
dpkg -x "$deb" "$root" || fail "dpkg -x"
homepage=$(dpkg-deb -f "$deb" Homepage)
grep -q "<url type=\"homepage\">$homepage</url>" "$root/$metainfo" || fail "the metainfo's homepage is not $homepage"
for program in musicdisk mkdisk thxrender; do
  [ -x "$root/usr/bin/$program" ] || fail "no /usr/bin/$program"
done
[ "$("$root/usr/bin/musicdisk" --version)" = "musicdisk $version" ] || fail "musicdisk --version is not $version"
file "$root/usr/bin/musicdisk" | grep -q 'not stripped' && fail "musicdisk is not stripped"
"$root/usr/bin/mkdisk" list "$root/usr/share/musicdisk/data.bin" >"$work/entries.txt" || fail "mkdisk list of the installed disk"
[ "$(grep -c '\.\(xm\|it\|s3m\|mod\)	' "$work/entries.txt")" -eq 35 ] || fail "the installed disk lacks modules"
desktop-file-validate "$root/usr/share/applications/musicdisk.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$root/$metainfo" >"$work/appstream.txt" 2>&1 \
  || { cat "$work/appstream.txt" >&2; fail "appstreamcli validate"; }
for page in musicdisk mkdisk thxrender; do
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$rendered" ] || fail "man -l warns on $page.1: $rendered"
done
echo "  $(dpkg-deb -c "$deb" | grep -vc '/$') files"

# Installing into the real system is only for a machine that can take it: root,
# no musicdisk installed by any means, and not turned off.
why=""
if [ "$(id -u)" -ne 0 ]; then
  why="not root"
elif [ "${MUSICDISK_DEB_INSTALL:-1}" = 0 ]; then
  why="MUSICDISK_DEB_INSTALL=0"
elif dpkg-query -W -f='${Status}' musicdisk 2>/dev/null | grep -q installed; then
  why="a musicdisk package is installed already"
elif [ -e /usr/bin/musicdisk ] || [ -e /usr/share/musicdisk ]; then
  why="/usr/bin/musicdisk or /usr/share/musicdisk exists already"
fi
if [ -n "$why" ]; then
  echo "SKIP: install, run and removal of the package ($why)"
  echo "deb: the unpacked package passed"
  exit 0
fi

installed=0
remove_package() {
  [ "$installed" = 1 ] || return 0
  apt-get remove -y -q -o DPkg::Lock::Timeout=300 musicdisk >"$work/remove.log" 2>&1
  installed=0
}
trap 'remove_package; finish' EXIT

step "apt-get install ./$(basename "$deb")"
installed=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 "$deb" \
  >"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; fail "apt-get install"; }
dpkg -L musicdisk | sort >"$work/files.txt"
[ "$(command -v musicdisk)" = /usr/bin/musicdisk ] || fail "musicdisk is not on PATH"
[ "$(musicdisk --version)" = "musicdisk $version" ] || fail "musicdisk --version"
if grep -qs '^path-exclude.*/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
  echo "SKIP: man musicdisk (dpkg leaves manual pages out here: path-exclude in /etc/dpkg/dpkg.cfg.d)"
else
  LC_ALL=C.UTF-8 MANWIDTH=80 man musicdisk 2>/dev/null | grep -q "EXIT STATUS" || fail "man musicdisk"
fi

step "from the launcher entry, in a home folder: the installed disk plays"
# The entry's command line with its field codes dropped, as a launcher runs it
# with no file.
entry=/usr/share/applications/musicdisk.desktop
command_line=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ *%[fFuU]//g')
[ -n "$command_line" ] || fail "no Exec line in $entry"
home="$work/home"
mkdir -p "$home"
# shellcheck disable=SC2086
(cd "$home" && exec env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$DISPLAY" \
  MUSICDISK_AUDIO="wav:$work/capture" MUSICDISK_MESSAGEBOX=log $command_line \
  >"$work/out.txt" 2>"$work/err.txt") &
pid=$!
wait_for_window_and_music "$helper" "$work/capture-music.wav"
class=$(sed -n 's/^StartupWMClass=//p' "$entry")
xprop -id "$window" WM_CLASS | grep -q "\"$class\"\$" || fail "WM_CLASS does not end in the entry's $class"
kill "$pid"
wait "$pid" 2>/dev/null
pid=""
[ -z "$(ls -A "$home")" ] || fail "the program wrote into the home folder: $(ls -A "$home")"

step "file managers offer the installed disk for module files"
if command -v update-desktop-database >/dev/null; then
  # desktop-file-utils' trigger has refreshed the MIME cache of the entries.
  cached=$(sed -n 's|^audio/x-xm=||p' /usr/share/applications/mimeinfo.cache 2>/dev/null)
  echo "$cached" | tr ';' '\n' | grep -qx musicdisk.desktop || fail "mimeinfo.cache: audio/x-xm=$cached"
  if command -v xdg-mime >/dev/null; then
    # A user without settings of their own gets the first entry the cache names.
    default=$(cd "$home" && env -i PATH=/usr/bin:/bin HOME="$home" xdg-mime query default audio/x-xm)
    [ "$default" = "${cached%%;*}" ] || fail "xdg-mime query default audio/x-xm: '$default' (cache: $cached)"
  else
    echo "SKIP: xdg-mime missing (package xdg-utils)"
  fi
else
  echo "SKIP: update-desktop-database missing (package desktop-file-utils)"
fi

step "apt-get remove leaves none of its files"
remove_package
[ -s "$work/remove.log" ] || fail "nothing removed"
dpkg-query -W -f='${Status}' musicdisk 2>/dev/null | grep -q ' installed' && fail "still installed"
left=0
while read -r path; do
  if [ -f "$path" ] || [ -L "$path" ]; then
    echo "  left: $path" >&2
    left=$((left + 1))
  fi
done <"$work/files.txt"
[ "$left" -eq 0 ] || fail "$left files left after removal"
[ -e /usr/share/musicdisk ] && fail "/usr/share/musicdisk left"
echo "deb: all steps passed"
