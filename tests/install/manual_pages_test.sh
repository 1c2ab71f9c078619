#!/usr/bin/env bash
# The manual pages against the programs' own usage texts: musicdisk's options,
# environment variables and exit statuses as --help lists them; mkdisk's
# commands and options; thxrender's options. Each list must be the same on
# both sides, so a new option or variable cannot go undocumented.
# Usage: manual_pages_test.sh MAN_DIR MUSICDISK MKDISK THXRENDER
set -uo pipefail
man_dir=$1
musicdisk=$2
mkdisk=$3
thxrender=$4
if ! command -v man >/dev/null; then
  echo "SKIP: man missing (package man-db)"
  exit 0
fi
failures=0

# The rendered pages, wide enough that no line wraps; each is rendered once
# (man takes a tenth of a second a page) and read for several sections.
declare -A rendered_page
for page in musicdisk mkdisk thxrender; do
  rendered_page[$page]=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man_dir/$page.1" 2>/dev/null)
done
render() { printf '%s\n' "${rendered_page[$1]}"; }
# The lines of section $2 of the rendered page $1.
section() { render "$1" | awk -v name="$2" '/^[A-Z]/ { inside = ($0 == name); next } inside'; }
# The tags of a section's entries, one name a line ("-h, --help" gives "-h"
# and "--help"): a line indented seven spaces whose text follows indented
# fourteen, on the next line or, after a one-word tag, on the same line.
tags() {
  awk '{ lines[NR] = $0 }
    END {
      for (i = 1; i <= NR; i++) {
        if (lines[i] !~ /^       [^ ]/) continue
        if (lines[i + 1] ~ /^              [^ ]/) { print substr(lines[i], 8); continue }
        head = substr(lines[i], 8, 7)
        if (substr(lines[i], 15, 1) != " " && head ~ /^[^ ]+ +$/) { sub(/ +$/, "", head); print head }
      }
    }' | sed 's/, /\n/g'
}
# The first column of a usage text's indented list, one name a line.
listed() { sed -n 's/^  \([^ ].*\)$/\1/p' | sed 's/  .*//; s/, /\n/g'; }
# The lines of the usage text's paragraph that begins with $1.
paragraph() { awk -v head="$1" 'index($0, head) == 1 { inside = 1; next } /^$/ { inside = 0 } inside'; }

same() {
  local what=$1 usage_side man_side
  usage_side=$(sort -u <<<"$2" | tr '\n' ' ')
  man_side=$(sort -u <<<"$3" | tr '\n' ' ')
  if [ "$usage_side" = "$man_side" ] && [ -n "$usage_side" ]; then
    echo "ok: $what: $usage_side"
  else
    echo "FAIL: $what differ: usage text: [$usage_side] manual page: [$man_side]"
    failures=$((failures + 1))
  fi
}

help=$("$musicdisk" --help)
same "musicdisk options" "$(paragraph "Options:" <<<"$help" | listed)" "$(section musicdisk OPTIONS | tags)"
same "musicdisk environment" "$(paragraph "Environment:" <<<"$help" | listed)" \
  "$(section musicdisk ENVIRONMENT | tags)"
same "musicdisk exit statuses" \
  "$(sed -n '/^Exit status:/,$p' <<<"$help" | tr '\n' ' ' | grep -oE '(status:|;) [0-9]+' | grep -oE '[0-9]+')" \
  "$(section musicdisk "EXIT STATUS" | tags)"

mkdisk_usage=$("$mkdisk" 2>&1)
same "mkdisk commands" "$(grep -oE 'mkdisk [a-z]+' <<<"$mkdisk_usage" | cut -d' ' -f2)" \
  "$(section mkdisk COMMANDS | tags | cut -d' ' -f1)"
same "mkdisk options" "$(grep -oE -- '--[a-z]+' <<<"$mkdisk_usage")" \
  "$(section mkdisk SYNOPSIS | grep -oE -- '--[a-z]+')"

thxrender_usage=$("$thxrender" 2>&1)
same "thxrender options" "$(grep -oE -- '--[a-z]+' <<<"$thxrender_usage")" \
  "$(section thxrender OPTIONS | tags | cut -d' ' -f1)"

[ "$failures" -eq 0 ] || exit 1
echo "manual pages: all lists agree"
