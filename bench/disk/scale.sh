#!/usr/bin/env bash
# Disks of growing size, measured as a user with a big collection meets them:
# own disks of 35, 300 and 999 tunes (the default disk's modules again under
# new names and titles) and one of 999 tunes with large modules made by our
# module writer (over 200 MB packed). For each disk: `mkdisk build`'s CPU and
# wall time and peak resident size; the program's time from exec to its first
# frame, its steady and peak resident size, what it wrote at start-up (bytes
# written to storage, and the temporary file it holds open) and the time to
# read the last tune's module (open and entry read by disk_probe.cpp); and,
# when installed, Audacious opening the same modules as a playlist (time to
# its window). Medians of ROUNDS rounds, each program run on a fresh Xvfb.
#
# Usage: bench/disk/scale.sh BUILD_DIR [ROUNDS] [BASELINE_BUILD_DIR]
#   BUILD_DIR holds musicdisk, mkdisk and the default disk (an optimised
#   build is what the figures should come from); ROUNDS defaults to 5.
#   BASELINE_BUILD_DIR adds its mkdisk and musicdisk in the same rounds.
# Needs Xvfb, x11-utils, x11-xserver-utils, GNU time and a C++ compiler with
# the X11 headers and zlib; Audacious (audacious, audacious-plugins) is optional.
set -euo pipefail
build=$(realpath "$1")
rounds=${2:-5}
baseline=${3:+$(realpath "$3")}
here=$(dirname "$(realpath "$0")")
source_dir=$(realpath "$here/../..")
# shellcheck source=bench/private-display.sh
source "$here/../private-display.sh"

for tool in Xvfb xdpyinfo xsetroot xwininfo c++ /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "scale: $tool is missing" >&2; exit 1; }
done
have_audacious=0; command -v audacious >/dev/null && have_audacious=1

c++ -O2 -o "$work/frame_probe" "$here/../app/first_frame_probe.cpp" -lX11
c++ -O2 -std=c++20 -I"$source_dir/content" -o "$work/big_module" "$here/big_module.cpp" \
  "$source_dir"/content/modwriter/*.cpp
probe_for() { # BUILD: the disk probe against that build's libraries
  local out
  out="$work/disk_probe_$(echo "$1" | md5sum | cut -c1-8)"
  [ -x "$out" ] || c++ -O2 -std=c++20 -I"$source_dir/src" -o "$out" "$here/disk_probe.cpp" \
    "$1/src/resources/libresources.a" "$1/src/platform/libplatform.a" -lz -pthread
  echo "$out"
}

# The default disk's modules and rows.
"$build/tools/mkdisk/mkdisk" unpack "$build/content/data.bin" "$work/default"
mapfile -t rows < <(sed -n '/^\[tunes\]/,$p' "$source_dir/content/default-disk.ini" \
  | grep -v '^\[' | sed 's/[#;].*//' | grep '=' | sed 's/ *= */=/')

# make_disk NAME COUNT BIG: COUNT tunes, the last BIG of them large modules.
make_disk() {
  local count=$2 big=$3 folder="$work/disks/$1" i row file rest composer title flags prefix
  mkdir -p "$folder/modules"
  {
    echo "[tunes]"
    for i in $(seq 0 $((count - 1))); do
      if [ "$i" -ge $((count - big)) ]; then
        printf -v file 'big%03d.xm' "$i"
        [ -f "$work/big/$file" ] || { mkdir -p "$work/big"; "$work/big_module" "$work/big/$file" 2500000 "$i"; }
        ln -f "$work/big/$file" "$folder/modules/$file"
        echo "modules/$file = Writer | Large $i"
        continue
      fi
      row=${rows[$((i % ${#rows[@]}))]}
      file=${row%%=*}
      rest=${row#*=}
      printf -v prefix 't%03d_' "$i"
      ln -f "$work/default/$file" "$folder/modules/$prefix$file"
      composer=${rest%%|*}; title=${rest#*|}; flags=""
      if [[ $title == *"|"* ]]; then flags=" |${title#*|}"; title=${title%%|*}; fi
      echo "modules/$prefix$file = $composer| ${title# } $i$flags"
    done
  } > "$folder/disk.ini"
}
disks=("35 35 0" "300 300 0" "999 999 0" "999big 999 40")
for spec in "${disks[@]}"; do
  # shellcheck disable=SC2086
  make_disk $spec
done

programs=("new=$build")
[ -n "$baseline" ] && programs+=("old=$baseline")
echo "# $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $rounds rounds"
: > "$work/results"

# mkdisk build: user+system CPU s, wall s, peak RSS KiB, packed MB.
for _ in $(seq 1 "$rounds"); do
  for spec in "${disks[@]}"; do
    name=${spec%% *}
    for entry in "${programs[@]}"; do
      tag=${entry%%=*}; tree=${entry#*=}
      folder="$work/disks/$name"
      /usr/bin/time -f "%U %S %e %M" -o "$work/time" "$tree/tools/mkdisk/mkdisk" build "$folder/disk.ini" \
        "$folder/$tag.bin" --base "$build/content/data.bin" 2>/dev/null
      read -r user sys wall rss < "$work/time"
      echo "$tag $name build $(echo "$user + $sys" | bc) $wall $((rss / 1024)) $(($(stat -c %s "$folder/$tag.bin") / 1000000))" \
        >> "$work/results"
    done
  done
done

# The program on each disk: first frame, then memory and start-up writes.
measure_program() { # TAG TREE DISKNAME
  local tag=$1 tree=$2 folder="$work/disks/$3" line pid peak steady written temp fd
  start_display none "#3060a0"
  if line=$(cd "$folder" && env MUSICDISK_AUDIO=null MUSICDISK_MESSAGEBOX=log \
      "$work/frame_probe" "$tree/src/app/musicdisk" "$folder/$tag.bin" 2>/dev/null); then
    echo "$tag $3 frame $line" >> "$work/results"
  fi
  stop_display
  start_display none "#3060a0"
  (cd "$folder" && exec env MUSICDISK_AUDIO=null MUSICDISK_MESSAGEBOX=log "$tree/src/app/musicdisk" "$tag.bin" \
    >/dev/null 2>&1) &
  pid=$!
  sleep 4
  peak=$(awk '/VmHWM/ { print int($2 / 1024) }' "/proc/$pid/status")
  steady=$(awk '/VmRSS/ { print int($2 / 1024) }' "/proc/$pid/status")
  written=$(awk '/^write_bytes/ { print $2 }' "/proc/$pid/io")
  temp=0
  for fd in /proc/"$pid"/fd/*; do
    if readlink "$fd" | grep -q '(deleted)'; then temp=$((temp + $(stat -L -c %s "$fd"))); fi
  done
  kill "$pid"; wait "$pid" 2>/dev/null || true
  stop_display
  echo "$tag $3 memory $steady $peak $written $temp" >> "$work/results"
  echo "$tag $3 last $("$(probe_for "$tree")" "$folder/$tag.bin")" >> "$work/results"
}

# Audacious with the same modules as a playlist: ms from exec to its window.
prepare_audacious() {
  local home="$work/audacious-home" registry
  mkdir -p "$home/.config/audacious"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 8 audacious -H >/dev/null 2>&1 || true
  registry="$home/.config/audacious/plugin-registry"
  [ -f "$registry" ] || return 1
  awk '/^[a-z]+ \// { plugin = $2 }
    /^enabled / {
      if (plugin ~ /Output\/sdlout\.so$/ || plugin ~ /General\/skins\.so$/) $0 = "enabled 1"
      else if (plugin ~ /Output\// || plugin ~ /General\/(gtkui|qtui|skins-qt)\.so$/) $0 = "enabled 0"
    }
    { print }' "$registry" > "$registry.new" && mv "$registry.new" "$registry"
}
measure_audacious() { # DISKNAME
  local home="$work/audacious-home" start pid ms=failed
  start_display none "#3060a0"
  rm -rf "$home/.config/audacious/playlists"
  start=$(date +%s%N)
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" SDL_AUDIODRIVER=dummy \
    audacious -G "$work/disks/$1"/modules/* >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 3000); do
    if xwininfo -root -children 2>/dev/null | grep -qi '"audacious'; then
      if xwininfo -root -tree 2>/dev/null | grep -i 'audacious' | grep -qv '1x1+'; then
        ms=$((($(date +%s%N) - start) / 1000000)); break
      fi
    fi
    sleep 0.005
  done
  kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
  stop_display
  echo "audacious $1 window $ms" >> "$work/results"
}
[ "$have_audacious" -eq 1 ] && { prepare_audacious || have_audacious=0; }
[ "$have_audacious" -eq 1 ] || echo "# Audacious is not installed: it is left out"

for _ in $(seq 1 "$rounds"); do
  for spec in "${disks[@]}"; do
    name=${spec%% *}
    for entry in "${programs[@]}"; do
      measure_program "${entry%%=*}" "${entry#*=}" "$name"
    done
    [ "$have_audacious" -eq 1 ] && measure_audacious "$name"
  done
done
echo "# load $(cut -d' ' -f1-3 /proc/loadavg)"
cp "$work/results" "${SCALE_RESULTS:-/dev/null}" 2>/dev/null || true

# Medians per program and disk.
awk '
  function median(list,   v, n, i, j, t) {
    n = split(list, v, " ")
    if (n == 0) return "-"
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  { key = $1 " " $2; keys[key] = 1 }
  $3 == "build" { cpu[key] = cpu[key] " " $4; wall[key] = wall[key] " " $5; brss[key] = brss[key] " " $6; mb[key] = $7 }
  $3 == "frame" { frame[key] = frame[key] " " $6 }
  $3 == "memory" { steady[key] = steady[key] " " $4; peak[key] = peak[key] " " $5; wrote[key] = wrote[key] " " $6; temp[key] = temp[key] " " $7 }
  $3 == "last" { open[key] = open[key] " " $4; last[key] = last[key] " " $5 }
  $3 == "window" { aud[$2] = aud[$2] " " $4 }
  END {
    printf "| program disk | packed MB | mkdisk build CPU s / wall s / peak RSS MiB | first frame ms | RSS steady / peak MiB | written at start-up B (storage / temp file) | open ms | last tune read ms | Audacious window ms |\n"
    printf "|---|---|---|---|---|---|---|---|---|\n"
    for (key in keys) {
      if (key ~ /^audacious/) continue
      split(key, k, " ")
      printf "| %s | %s | %s / %s / %s | %s | %s / %s | %s / %s | %s | %s | %s |\n", key, mb[key], median(cpu[key]),
        median(wall[key]), median(brss[key]), median(frame[key]), median(steady[key]), median(peak[key]),
        median(wrote[key]), median(temp[key]), median(open[key]), median(last[key]), median(aud[k[2]])
    }
  }' "$work/results" | sort
