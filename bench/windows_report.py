#!/usr/bin/env python3
"""The Windows build's cost under Wine, beside a minimal frame built the same
way (the same static toolkit, one .exe with the game's manifest), at the
display scales 100% and 200%, and one table of it.

Usage: windows_report.py BENCH_DIR [--quick] [--json FILE]

BENCH_DIR holds quorvel_program_bench.exe and quorvel_minimal_frame.exe
(scripts/bench.sh --windows builds them into build-windows-bench/bench/).
Each scale has a Wine prefix of its own with its LogPixels (the end-to-end
driver's WinePrefix), whose server runs on through the measures, as Windows
is already running when a player starts a game; the programs show their
windows on an X display of their own. --quick runs everything briefly, to
check the harness rather than to take figures.
"""

import datetime
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import driver  # noqa: E402
from report import Table, arguments, cpu_seconds, machine  # noqa: E402

SCALES = (1, 2)
# The canvas of the game's 400 x 300 frame under its menu bar at 100%, in
# device pixels; at a scale both grow by it.
CANVAS = (400, 275)


def wine_clock_ns():
    """Now on the clock that Windows programs read under Wine: their steady
    clock (QueryPerformanceCounter) is the host's CLOCK_MONOTONIC_RAW, which
    runs apart from CLOCK_MONOTONIC by whatever time adjustments came since
    the boot (a quarter of a second within minutes, on this machine)."""
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW)


class WineAtScale:
    """A Wine prefix at a display scale with its server kept running, and an
    X display for the programs' windows."""

    def __init__(self, folder, scale):
        self.scale = scale
        self.prefix = driver.WinePrefix(os.path.join(folder, "wine-%g" % scale), scale=scale)
        self.display = driver.Display(workdir=folder)
        self.env = dict(self.display.env, **self.prefix.env)
        self.server = subprocess.Popen(["wineserver", "-p", "-f"], env=self.env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        self.output = os.path.join(folder, "output-%g.txt" % scale)

    def run(self, program, *args):
        """Runs a bench program to its end; returns the JSON line it printed.
        Its output goes through a file: the Windows helpers that Wine starts
        live on with the server and would hold a pipe open."""
        with open(self.output, "w") as out:
            done = subprocess.run(["wine", program] + [str(a) for a in args], env=self.env,
                                  stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, timeout=180)
        with open(self.output, errors="replace") as f:
            text = f.read()
        lines = [line for line in text.splitlines() if line.startswith("{")]
        if done.returncode != 0 or not lines:
            raise RuntimeError("%s %s failed (%d): %s" % (os.path.basename(program), " ".join(map(str, args)),
                                                          done.returncode, text.strip()[-400:]))
        return json.loads(lines[-1])

    def close(self):
        self.prefix.stop_server()
        driver.stop_process(self.server)
        self.display.close()


def programs(bench_dir):
    return {"floor": os.path.join(bench_dir, "quorvel_minimal_frame.exe"),
            "program": os.path.join(bench_dir, "quorvel_program_bench.exe")}


def run_start_up(wines, bench_dir, quick):
    """The time from starting the .exe to its first picture on the screen,
    and the peak memory soon after: medians, alternated so that the floor and
    the game meet the same spells of a shared machine."""
    runs = 2 if quick else 11
    samples = {(who, scale): [] for who in ("floor", "program") for scale in wines}
    for scale, wine in wines.items():
        for program in programs(bench_dir).values():
            # The first start of a program loads what the later ones find cached.
            wine.run(program, "start-up")
    for _ in range(runs):
        for scale, wine in wines.items():
            for who, program in programs(bench_dir).items():
                start = wine_clock_ns()
                result = wine.run(program, "start-up")
                samples[(who, scale)].append(((result["first_paint_ns"] - start) / 1e6, result["peak_kib"] / 1024))
    return {key: (statistics.median(s[0] for s in values), statistics.median(s[1] for s in values))
            for key, values in samples.items()}


def run_processor_use(wines, bench_dir, quick):
    """Processor use over a stretch of play at the 50 ms interval, the canvas
    at the game's own size for the scale: the program's own, and the X
    server's and Wine's server's beside it."""
    seconds = 3 if quick else 20
    results = {}
    for scale, wine in wines.items():
        width, height = (round(n * scale) for n in CANVAS)
        for who, program in programs(bench_dir).items():
            servers = {"x_server_share": wine.display.server_pid, "wineserver_share": wine.server.pid}
            before = {name: cpu_seconds(pid) for name, pid in servers.items()}
            start = time.monotonic()
            result = wine.run(program, "play", width, height, seconds)
            elapsed = time.monotonic() - start
            for name, pid in servers.items():
                after = cpu_seconds(pid)
                if before[name] is not None and after is not None:
                    # Over the whole run, its start included: an upper bound.
                    result[name] = (after - before[name]) / elapsed
            result["wanted_canvas"] = "%dx%d" % (width, height)
            results[(who, scale)] = result
    return results


def table(start_up, cpu):
    figures = Table()
    row = figures.row

    for scale in SCALES:
        (p_ms, p_mib), (f_ms, f_mib) = start_up[("program", scale)], start_up[("floor", scale)]
        at = ", %d%%" % (scale * 100)
        row("Start-up to the first painted frame" + at, "%.0f ms" % p_ms, "%.0f ms" % f_ms,
            "%.2fx" % (p_ms / f_ms), "≤ 1.3x floor", p_ms / f_ms <= 1.3)
        row("Peak memory (peak working set)" + at, "%.1f MiB" % p_mib, "%.1f MiB" % f_mib,
            "+%.1f MiB" % (p_mib - f_mib), "≤ floor + 10 MiB", p_mib - f_mib <= 10)
    for scale in SCALES:
        program, floor = cpu[("program", scale)], cpu[("floor", scale)]
        right = program.get("playing") and program.get("interval_ms") == 50 and \
            program.get("canvas") == program["wanted_canvas"] == floor.get("canvas")
        servers = "; X server %.1f%% vs %.1f%%, Wine's server %.1f%% vs %.1f%%" % (
            program.get("x_server_share", 0) * 100, floor.get("x_server_share", 0) * 100,
            program.get("wineserver_share", 0) * 100, floor.get("wineserver_share", 0) * 100)
        row("Processor use at 50 ms, %d%%, canvas %s device pixels (%.1f steps/s%s)"
            % (scale * 100, program.get("canvas"), program["ticks_per_s"], servers),
            "%.2f%% of a core" % (program["cpu_share"] * 100), "%.2f%%" % (floor["cpu_share"] * 100),
            "%.2fx" % (program["cpu_share"] / floor["cpu_share"]), "—", None if right else False)
    small, big = cpu[("program", 1)], cpu[("program", 2)]
    growth = big["cpu_share"] / small["cpu_share"]
    floor_growth = cpu[("floor", 2)]["cpu_share"] / cpu[("floor", 1)]["cpu_share"]
    row("Processor use at 50 ms, 200% against 100%: the game",
        "%.2f%% vs %.2f%%" % (big["cpu_share"] * 100, small["cpu_share"] * 100),
        "%.2fx (the floor's)" % floor_growth, "%.2fx" % growth, "≤ 1.5x", growth <= 1.5)

    return figures.text(), figures.missed


def main():
    args = arguments()
    bench_dir = os.path.abspath(args.bench_dir)
    for program in programs(bench_dir).values():
        if not os.path.isfile(program):
            sys.exit("no %s (scripts/bench.sh --windows builds it)" % program)

    print("Machine: %s; %s; under Wine, on Xvfb" % (machine(), datetime.date.today()), flush=True)
    folder = tempfile.mkdtemp(prefix="quorvel-bench-wine-")
    wines = {}
    try:
        print("Making a Wine prefix for each scale ...", file=sys.stderr, flush=True)
        for scale in SCALES:
            wines[scale] = WineAtScale(folder, scale)
        print("Measuring start-up and peak memory ...", file=sys.stderr, flush=True)
        start_up = run_start_up(wines, bench_dir, args.quick)
        print("Measuring processor use in play ...", file=sys.stderr, flush=True)
        cpu = run_processor_use(wines, bench_dir, args.quick)
    finally:
        for wine in wines.values():
            wine.close()
        shutil.rmtree(folder, ignore_errors=True)

    text, missed = table(start_up, cpu)
    print()
    print(text)
    print()
    print("All targets met." if not missed else "Targets missed: %s" % ", ".join(missed))
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"start_up": {"%s@%g" % key: value for key, value in start_up.items()},
                       "cpu": {"%s@%g" % key: value for key, value in cpu.items()}}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
