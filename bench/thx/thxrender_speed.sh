#!/usr/bin/env bash
# How many times faster than real time thxrender turns a chip song into a WAV
# file, counted in the processor time (user + system) of the whole process:
# start-up, wave tables, mixing, conversion and writing. Songs: the busy
# four-voice song of the benchmarks (written by thx_busy_song) and the
# default disk's spring.thx when the build made it. Each is rendered ROUNDS
# times (interleaved); the median and the range are printed. The goal is
# 2000 times real time on the busy song.
#
# Usage: bench/thx/thxrender_speed.sh BUILD_DIR [SECONDS] [ROUNDS]
#   BUILD_DIR holds tools/thxrender/thxrender and bench/thx/thx_busy_song
#   (an optimised build with -DMUSICDISK_BENCH=ON); SECONDS of sound per
#   render (default 60), ROUNDS defaults to 11.
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-60}
rounds=${3:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/thx/thx_busy_song" "$work/busy.thx"
songs=("$work/busy.thx")
[ -f "$build/content/spring.thx" ] && songs+=("$build/content/spring.thx")

# The process's own clock, to the microsecond (wait4's resource usage).
/usr/bin/python3 - "$build/tools/thxrender/thxrender" "$work" "$seconds" "$rounds" "${songs[@]}" <<'PYTHON'
import os, statistics, sys
program, work, seconds, rounds = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4])
songs = sys.argv[5:]
times = {song: [] for song in songs}
for _ in range(rounds):
    for song in songs:
        pid = os.fork()
        if pid == 0:
            os.execv(program, [program, song, os.path.join(work, "out.wav"), "--seconds", str(seconds)])
        _, status, usage = os.wait4(pid, 0)
        if status != 0:
            sys.exit(f"thxrender failed on {song}")
        times[song].append(usage.ru_utime + usage.ru_stime)
print(f"{seconds:g} s of sound per render, {rounds} rounds; times real time (process CPU, user + system)")
for song in songs:
    factors = sorted(seconds / max(t, 1e-6) for t in times[song])
    print(f"  {os.path.basename(song):12} median {statistics.median(factors):7.0f}x  "
          f"({factors[0]:.0f} .. {factors[-1]:.0f}), median CPU {statistics.median(times[song]) * 1000:.1f} ms")
PYTHON
