#!/usr/bin/env python3
"""The processor time each test of a build tree costs, every process it starts
included (X servers, tray hosts, buses, the program, helpers), one test at a
time, listed costliest first.

Usage: bench/tests/test_cpu.py BUILD_DIR [--against OTHER_BUILD] [--rounds N]
           [--top N] [--processes] [CTEST_SELECTION...]
  CTEST_SELECTION is passed to ctest to choose the tests (-L e2e, -R Disk...,
  -LE "content|e2e|x11"); without one, every test of the tree runs.
  --against runs the same tests of a second tree in the same rounds,
  interleaved (A B A B ...), for a before-and-after comparison under the same
  load; each tree's tests run from their own build folder as ctest would run
  them (command, folder and environment from `ctest --show-only=json-v1`).
  --processes also lists, for each test, the processes that cost the most
  (sampled from /proc every 20 ms, so processes that live shorter than that
  are counted together as "short-lived").
CPU time is user + system. This script becomes the subreaper of what a test
starts, so processes a test leaves behind are reaped, and counted, here too;
what is still running 10 s after the test's own command ended is killed and
reported. Not a test: figures from a busy machine vary, so compare trees in
the same run and say the load.
"""
import argparse
import ctypes
import json
import os
import signal
import statistics
import subprocess
import sys
import time

PR_SET_CHILD_SUBREAPER = 36
TICKS = os.sysconf("SC_CLK_TCK")


def load_tests(build, selection):
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1", *selection],
                             check=True, capture_output=True, text=True).stdout
    tests = []
    for test in json.loads(listing)["tests"]:
        if "command" not in test:
            continue
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        environment = dict(os.environ)
        for item in properties.get("ENVIRONMENT", []):
            key, _, value = item.partition("=")
            environment[key] = value
        tests.append({
            "name": test["name"],
            "command": test["command"],
            "folder": properties.get("WORKING_DIRECTORY", build),
            "environment": environment,
            "timeout": float(properties.get("TIMEOUT", 1500)),
            "skip_code": properties.get("SKIP_RETURN_CODE"),
        })
    return tests


def own_children():
    me = os.getpid()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == me:
            found.append(int(entry))
    return found


def descendants_times():
    """utime+stime in seconds by pid, with the command name, of every live
    process below this one."""
    parents, seen = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                text = stat.read()
        except OSError:
            continue
        name = text[text.index("(") + 1:text.rindex(")")]
        fields = text.rsplit(")", 1)[1].split()
        parents[int(entry)] = int(fields[1])
        seen[int(entry)] = (name, (int(fields[11]) + int(fields[12])) / TICKS)
    me = os.getpid()
    below = {}
    for pid in seen:
        if pid == me:
            continue
        walk, hops = pid, 0
        while walk in parents and walk != me and hops < 64:
            walk, hops = parents[walk], hops + 1
        if walk == me:
            below[pid] = seen[pid]
    return below


def run_test(test, sample):
    started = time.monotonic()
    before = os.times()
    last_seen = {}
    try:
        main = subprocess.Popen(test["command"], cwd=test["folder"], env=test["environment"],
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
    except OSError as error:
        return {"cpu": 0.0, "wall": 0.0, "status": f"not run: {error}", "processes": {}}
    status = None
    while status is None:
        if sample:
            for pid, (name, seconds) in descendants_times().items():
                last_seen[pid] = (name, seconds)
            time.sleep(0.02)
        else:
            try:
                status = main.wait(timeout=0.5)
                break
            except subprocess.TimeoutExpired:
                pass
        status = main.poll()
        if status is None and time.monotonic() - started > test["timeout"]:
            os.killpg(main.pid, signal.SIGKILL)
    wall = time.monotonic() - started
    # What the test left behind: given a few seconds to end, then killed.
    stragglers = []
    deadline = time.monotonic() + 10
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            break
        if pid:
            continue
        if time.monotonic() > deadline:
            for child in own_children():
                try:
                    with open(f"/proc/{child}/comm") as comm:
                        stragglers.append(comm.read().strip())
                    os.kill(child, signal.SIGKILL)
                except OSError:
                    pass
            deadline = float("inf")
        time.sleep(0.05)
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    if test["skip_code"] is not None and str(status) == str(test["skip_code"]):
        verdict = "skipped"
    else:
        verdict = "passed" if status == 0 else f"FAILED ({status})"
    if stragglers:
        verdict += " left running: " + " ".join(stragglers)
    processes = {}
    for name, seconds in last_seen.values():
        processes[name] = processes.get(name, 0.0) + seconds
    if sample:
        processes["short-lived"] = max(0.0, cpu - sum(processes.values()))
    return {"cpu": cpu, "wall": wall, "status": verdict, "processes": processes}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("--against")
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--top", type=int, default=25)
    parser.add_argument("--processes", action="store_true")
    arguments, selection = parser.parse_known_args()
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        sys.exit("test_cpu: cannot become a subreaper")

    trees = [os.path.realpath(arguments.build)]
    if arguments.against:
        trees.append(os.path.realpath(arguments.against))
    tests = {tree: load_tests(tree, selection) for tree in trees}
    names = [test["name"] for test in tests[trees[0]]]
    results = {tree: {name: [] for name in names} for tree in trees}
    with open("/proc/loadavg") as load:
        print(f"load at start: {load.read().split()[0]}", file=sys.stderr)
    for round_number in range(arguments.rounds):
        for index, name in enumerate(names):
            for tree in trees:
                test = next((t for t in tests[tree] if t["name"] == name), None)
                if test is None:
                    continue
                result = run_test(test, arguments.processes)
                results[tree][name].append(result)
                print(f"[{round_number + 1}/{arguments.rounds} {index + 1}/{len(names)}] "
                      f"{os.path.basename(tree)} {name}: {result['cpu']:.2f} s CPU, "
                      f"{result['wall']:.1f} s wall, {result['status']}", file=sys.stderr)
    with open("/proc/loadavg") as load:
        print(f"load at end: {load.read().split()[0]}", file=sys.stderr)

    def median(tree, name, key):
        values = [r[key] for r in results[tree][name]]
        return statistics.median(values) if values else 0.0

    first = trees[0]
    ranked = sorted(names, key=lambda name: -median(first, name, "cpu"))
    header = f"{'test':60} {'CPU s':>7} {'wall s':>7}"
    if len(trees) > 1:
        header += f" {'other CPU s':>11} {'other wall s':>12}"
    print(header)
    for name in ranked[:arguments.top]:
        line = f"{name[:60]:60} {median(first, name, 'cpu'):7.2f} {median(first, name, 'wall'):7.1f}"
        if len(trees) > 1:
            line += f" {median(trees[1], name, 'cpu'):11.2f} {median(trees[1], name, 'wall'):12.1f}"
        print(line)
        if arguments.processes:
            merged = {}
            for result in results[first][name]:
                for process, seconds in result["processes"].items():
                    merged.setdefault(process, []).append(seconds)
            costly = sorted(merged.items(), key=lambda item: -statistics.median(item[1]))[:5]
            print("    " + ", ".join(f"{process} {statistics.median(s):.2f}" for process, s in costly))
    for tree in trees:
        total = sum(median(tree, name, "cpu") for name in names)
        wall = sum(median(tree, name, "wall") for name in names)
        failed = [name for name in names for r in results[tree][name][:1] if r["status"].startswith("FAILED")]
        print(f"{tree}: {len(names)} tests, {total:.1f} s CPU, {wall:.1f} s wall one at a time"
              + (f"; failed: {' '.join(failed)}" if failed else ""))


if __name__ == "__main__":
    main()
