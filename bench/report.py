#!/usr/bin/env python3
"""Runs every benchmark beside its floor and prints one table.

Usage: report.py BENCH_DIR [--quick] [--pace] [--json FILE]

Needs DISPLAY (an X server at least 3840 x 2450: the canvas grows to
3840 x 2400 under the frame's menu bar). BENCH_DIR holds quorvel_bench, quorvel_program_bench and
quorvel_minimal_frame; strace measures the pace. --quick runs everything
briefly, to check the harness rather than to take figures. --pace
measures the pace alone (about two minutes): the mean interval and its
99th percentile at 300 and 50 ms, each against its target.
"""

import argparse
import datetime
import json
import math
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

TICK_US = 50_000.0  # the shortest interval of the game
SIZES = ["400/275", "1920/1080", "3840/2160"]


def machine():
    model = "unknown processor"
    try:
        for line in subprocess.run(["lscpu"], capture_output=True, text=True, check=True).stdout.splitlines():
            if line.startswith("Model name:"):
                model = line.split(":", 1)[1].strip()
    except (OSError, subprocess.CalledProcessError):
        pass
    return f"{model}, {os.cpu_count()} cores"


def x_server_pid():
    """The Xvfb serving DISPLAY, found by its command line; only read."""
    display = os.environ.get("DISPLAY", "")
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
        except OSError:
            continue
        if args and os.path.basename(args[0]) == b"Xvfb" and display.encode() in args:
            return int(pid)
    return None


def cpu_seconds(pid):
    if pid is None:
        return None
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    # utime and stime, fields 14 and 15 of the whole line.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def scaled(scale):
    """The environment of a program on a display of that scale."""
    env = dict(os.environ)
    if scale != 1:
        env["GDK_SCALE"] = str(scale)
    return env


def run_google_benchmark(bench_dir, quick, scale=1, only=None):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        args = [
            os.path.join(bench_dir, "quorvel_bench"),
            f"--benchmark_out={out.name}",
            "--benchmark_out_format=json",
            f"--benchmark_repetitions={1 if quick else 5}",
            f"--benchmark_min_time={0.02 if quick else 0.3}",
            # Repetitions of all benchmarks in a random order, so that a
            # slow spell of a shared machine falls on floors and programs alike.
            "--benchmark_enable_random_interleaving=true",
        ]
        if only:
            args.append(f"--benchmark_filter={only}")
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, env=scaled(scale))
        data = json.load(open(out.name))
    results = {}
    errors = []
    suffix = f"@{scale}x" if scale != 1 else ""
    for b in data["benchmarks"]:
        # A benchmark with a minimum time of its own carries it in its name.
        name = re.sub(r"/min_time:[0-9.]+", "", b["run_name"].replace("/real_time", "")) + suffix
        if b.get("error_occurred"):
            errors.append(f"{name}: {b.get('error_message')}")
            continue
        wanted = "median" if not quick else None
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != wanted:
            continue
        if b.get("run_type") == "iteration" and not quick:
            continue
        unit = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
        results[name] = b["real_time"] * unit  # microseconds
    return results, errors


def run_probe(command, scale=1):
    done = subprocess.run(command, capture_output=True, text=True, timeout=120, env=scaled(scale))
    lines = [l for l in done.stdout.splitlines() if l.startswith("{")]
    if done.returncode != 0 or not lines:
        raise RuntimeError(f"{' '.join(command)} failed ({done.returncode}): {done.stderr.strip()[-400:]}")
    return json.loads(lines[-1])


def run_processor_use(bench_dir, quick):
    seconds = 3 if quick else 20
    server = x_server_pid()
    results = {}
    for size in ["400 275", "1920 1080"]:
        for who, program in [("floor", "quorvel_minimal_frame"), ("program", "quorvel_program_bench")]:
            before = cpu_seconds(server)
            start = time.monotonic()
            result = run_probe([os.path.join(bench_dir, program), "play", *size.split(), str(seconds)])
            after = cpu_seconds(server)
            if before is not None and after is not None:
                # Over the whole run, set-up included: an upper bound.
                result["x_server_share"] = (after - before) / (time.monotonic() - start)
            results[(size.replace(" ", "/"), who)] = result
    return results


PACES_MS = [300, 50]
# Writes to the X server less than this apart belong to one step's burst.
BURST_GAP_S = 0.010


def x_burst_starts(trace_file):
    """When each burst of requests to the X server began, from strace -ttt -yy,
    and when the program printed its figures, its last step done.

    The program's X connections are the sockets it connected to an X11 socket;
    every write to one of them is a request going out."""
    call = re.compile(r"^\d+\s+(\d+\.\d+) (connect|write|writev|sendmsg)\((\d+)<(?:UNIX-STREAM:\[(\d+))?")
    x_sockets = set()
    starts = []
    last = None
    printed = None
    with open(trace_file) as f:
        for line in f:
            m = call.match(line)
            if not m:
                continue
            when, name, fd, inode = float(m.group(1)), m.group(2), m.group(3), m.group(4)
            if name == "write" and fd == "1":
                printed = when
                continue
            if name == "connect":
                if ".X11-unix/" in line:
                    x_sockets.add(inode)
                continue
            if inode not in x_sockets:
                continue
            if last is None or when - last > BURST_GAP_S:
                starts.append(when)
            last = when
    return starts, printed


def run_pace(bench_dir, quick):
    """The program's pace, measured from outside: the intervals between the
    starts of its bursts of drawing requests, one burst a step."""
    seconds = 5 if quick else 61
    results = {}
    for nominal in PACES_MS:
        with tempfile.NamedTemporaryFile(suffix=".strace") as trace:
            run_probe(["strace", "-f", "--seccomp-bpf", "-ttt", "-yy", "-e", "trace=connect,write,writev,sendmsg",
                       "-o", trace.name, os.path.join(bench_dir, "quorvel_program_bench"), "pace", str(nominal),
                       str(seconds)])
            starts, printed = x_burst_starts(trace.name)
        # The program plays for the given seconds after setting up and warming
        # up, prints its figures and closes its window: the span before that.
        if printed is None:
            raise RuntimeError(f"pace {nominal} ms: the program printed nothing")
        starts = [t for t in starts if printed - (seconds - 0.5) < t < printed]
        intervals = [(b - a) * 1000 for a, b in zip(starts, starts[1:])]
        if len(intervals) < 10:
            raise RuntimeError(f"pace {nominal} ms: only {len(starts)} bursts of drawing seen")
        errors = sorted(abs(i - nominal) for i in intervals)
        results[nominal] = {
            "intervals": len(intervals),
            "seconds": starts[-1] - starts[0],
            "mean_ms": statistics.fmean(intervals),
            "p99_error_ms": errors[math.ceil(0.99 * len(errors)) - 1],
            "min_ms": min(intervals),
            "max_ms": max(intervals),
        }
    return results


def run_start_up(bench_dir, quick):
    runs = 2 if quick else 11
    samples = {(who, scale): [] for who in ("floor", "program") for scale in (1, 2)}
    for _ in range(runs):
        # Alternated, so that all meet the same spells of the machine.
        for scale in (1, 2):
            for who, program in [("floor", "quorvel_minimal_frame"), ("program", "quorvel_program_bench")]:
                start = time.monotonic_ns()
                result = run_probe([os.path.join(bench_dir, program), "start-up"], scale)
                samples[(who, scale)].append(((result["first_paint_ns"] - start) / 1e6, result["peak_kib"] / 1024.0))
    return {
        key: (statistics.median(s[0] for s in values), statistics.median(s[1] for s in values))
        for key, values in samples.items()
    }


def fmt_time(us):
    if us is None:
        return "—"
    if us < 1:
        return f"{us * 1000:.0f} ns"
    if us < 1000:
        return f"{us:.0f} µs" if us >= 10 else f"{us:.2f} µs"
    return f"{us / 1000:.2f} ms"


class Table:
    """The figures, each beside its floor and its target, as a Markdown
    table, and the measures whose target was missed."""

    HEADER = ("Measure", "Quorvel", "Floor", "Ratio", "Target", "Met")

    def __init__(self):
        self.rows = []
        self.missed = []

    def row(self, measure, value, floor, ratio, target, met):
        """met: True, False, or None where there is no target."""
        self.rows.append((measure, value, floor, ratio, target, "—" if met is None else ("yes" if met else "**no**")))
        if met is False:
            self.missed.append(measure)

    def text(self):
        lines = ["| " + " | ".join(self.HEADER) + " |", "|" + "|".join("---" for _ in self.HEADER) + "|"]
        lines += ["| " + " | ".join(r) + " |" for r in self.rows]
        return "\n".join(lines)


def table(bench, cpu, start_up, pace):
    figures = Table()
    row = figures.row

    def pair(name, floor_name):
        value, floor = bench.get(name), bench.get(floor_name)
        return value, floor, (value / floor if value and floor else None)

    # Missing when only the pace was measured.
    if bench:
        for n in ["3", "100", "1250"]:
            value, floor, ratio = pair(f"Step/{n}", f"StepFloor/{n}")
            share = f"{value / TICK_US * 100:.3f}% of the tick" if value else ""
            row(f"Game step, snake of {n}", fmt_time(value), fmt_time(floor), f"{ratio:.2f}x" if ratio else "—", share, None)
        for size in SIZES:
            value, floor, ratio = pair(f"Redraw/{size}", f"RedrawFloor/{size}")
            big = size != "400/275"
            row(f"Redraw + blit, {size.replace('/', '×')}", fmt_time(value), fmt_time(floor),
                f"{ratio:.2f}x" if ratio else "—", "≤ 2.5x floor" if big else "(see whole step)",
                (ratio is not None and ratio <= 2.5) if big else None)
        limits = {"400/275": 2.0, "1920/1080": 10.0}
        for size in SIZES:
            value, floor, ratio = pair(f"WholeStep/{size}", f"RedrawFloor/{size}")
            share = value / TICK_US * 100 if value else None
            limit = limits.get(size)
            row(f"Whole step (tick to end of blit), {size.replace('/', '×')}", fmt_time(value)
                + (f" = {share:.2f}% of 50 ms" if share is not None else ""), fmt_time(floor),
                f"{ratio:.2f}x" if ratio else "—", f"< {limit:g}% of 50 ms" if limit else "—",
                (share is not None and share < limit) if limit else None)
        # The step's cost should not grow with the window: the largest beside
        # the smallest, where the floor is a whole-window picture at each size.
        big, small = bench.get("WholeStep/3840/2160"), bench.get("WholeStep/400/275")
        big_floor, small_floor = bench.get("RedrawFloor/3840/2160"), bench.get("RedrawFloor/400/275")
        if big and small:
            growth = big / small
            row("Whole step, 3840×2160 against 400×275", fmt_time(big) + " vs " + fmt_time(small),
                f"{big_floor / small_floor:.1f}x (whole-window floor)" if big_floor and small_floor else "—",
                f"{growth:.2f}x", "≤ 1.5x and < 0.3 ms", growth <= 1.5 and big < 300)
        value, floor, ratio = pair("WholeStep/1920/1080@2x", "RedrawFloor/1920/1080@2x")
        if value:
            share = value / TICK_US * 100
            row("Whole step at scale 2, 3840×2160 device pixels (1920×1080 logical)",
                f"{fmt_time(value)} = {share:.2f}% of 50 ms", fmt_time(floor), f"{ratio:.2f}x" if ratio else "—",
                "< 2% of 50 ms", share < 2)
        value, floor, ratio = pair("TurningKey/400/275", "RedrawFloor/400/275")
        row("Turning key (key event to end of blit), 400×275",
            fmt_time(value) + (f" = {value / TICK_US * 100:.2f}% of 50 ms" if value else ""), fmt_time(floor),
            f"{ratio:.2f}x" if ratio else "—", "—", None)
        for size, suffix, label in [("3840/2160", "", "scale 1"), ("3840/2160", "@2x", "scale 2"),
                                    ("3840/2400", "", "scale 1"), ("3840/2400", "@2x", "scale 2")]:
            value, floor, ratio = pair(f"Resize/{size}{suffix}", f"ResizeFloor/{size}{suffix}")
            if value:
                row(f"Resize (size event to end of blit), {size.replace('/', '×')} device pixels, {label}", fmt_time(value),
                    fmt_time(floor), f"{ratio:.2f}x" if ratio else "—", "≤ 1x floor",
                    ratio is not None and ratio <= 1.0)
    for size in ["400/275", "1920/1080"]:
        program, floor = cpu.get((size, "program")), cpu.get((size, "floor"))
        if not program or not floor:
            continue
        share = program["cpu_share"] * 100
        note = (f"; X server {program['x_server_share'] * 100:.1f}% vs {floor['x_server_share'] * 100:.1f}%"
                if "x_server_share" in program and "x_server_share" in floor else "")
        ok = program.get("playing") and program.get("interval_ms") == 50
        row(f"Processor use at 50 ms, {size.replace('/', '×')} ({program['ticks_per_s']:.1f} steps/s{note})",
            f"{share:.2f}% of a core", f"{floor['cpu_share'] * 100:.2f}%",
            f"{program['cpu_share'] / floor['cpu_share']:.2f}x",
            "< 3% of a core" if size == "400/275" else "—",
            (share < 3.0 and ok) if size == "400/275" else (None if ok else False))
    small, big = cpu.get(("400/275", "program")), cpu.get(("1920/1080", "program"))
    small_floor, big_floor = cpu.get(("400/275", "floor")), cpu.get(("1920/1080", "floor"))
    if small and big and small_floor and big_floor:
        growth = big["cpu_share"] / small["cpu_share"]
        row("Processor use at 50 ms, 1920×1080 against 400×275: the game",
            f"{big['cpu_share'] * 100:.2f}% vs {small['cpu_share'] * 100:.2f}%",
            f"{big_floor['cpu_share'] / small_floor['cpu_share']:.2f}x (whole-window floor)", f"{growth:.2f}x",
            "≤ 1.5x", growth <= 1.5)
        if all("x_server_share" in r for r in (small, big, small_floor, big_floor)):
            growth = big["x_server_share"] / small["x_server_share"]
            row("Processor use at 50 ms, 1920×1080 against 400×275: the X server",
                f"{big['x_server_share'] * 100:.2f}% vs {small['x_server_share'] * 100:.2f}%",
                f"{big_floor['x_server_share'] / small_floor['x_server_share']:.2f}x (whole-window floor)",
                f"{growth:.2f}x", "≤ 1.5x", growth <= 1.5)
    for scale in (1, 2) if start_up else ():
        (p_ms, p_mib), (f_ms, f_mib) = start_up[("program", scale)], start_up[("floor", scale)]
        at = f", scale {scale}"
        row("Start-up to the first painted frame" + at, f"{p_ms:.0f} ms", f"{f_ms:.0f} ms", f"{p_ms / f_ms:.2f}x",
            "≤ 1.3x floor", p_ms / f_ms <= 1.3)
        row("Peak memory (VmHWM)" + at, f"{p_mib:.1f} MiB", f"{f_mib:.1f} MiB", f"+{p_mib - f_mib:.1f} MiB",
            "≤ floor + 10 MiB", p_mib - f_mib <= 10)

    for nominal, p in sorted(pace.items(), reverse=True):
        off = (p["mean_ms"] / nominal - 1) * 100
        span = f"{p['intervals']} intervals over {p['seconds']:.0f} s, from {p['min_ms']:.1f} to {p['max_ms']:.1f} ms"
        row(f"Pace at {nominal} ms: mean interval ({span})", f"{p['mean_ms']:.2f} ms ({off:+.2f}%)", "—", "—",
            "within 0.3% of nominal", abs(off) <= 0.3)
        row(f"Pace at {nominal} ms: 99th percentile of the interval's error", f"{p['p99_error_ms']:.2f} ms", "—",
            "—", "< 5 ms (idle machine)", p["p99_error_ms"] < 5)

    return figures.text(), figures.missed


def arguments():
    """BENCH_DIR [--quick] [--json FILE], as both reports take them."""
    parser = argparse.ArgumentParser()
    parser.add_argument("bench_dir")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--pace", action="store_true", help="measure the pace alone")
    parser.add_argument("--json")
    return parser.parse_args()


def main():
    args = arguments()

    print(f"Machine: {machine()}; {datetime.date.today()}", flush=True)
    bench, errors, cpu, start_up = {}, [], {}, {}
    if not args.pace:
        print("Timing a step, its redraw and a turning key ...", file=sys.stderr, flush=True)
        bench, errors = run_google_benchmark(args.bench_dir, args.quick)
        print("Timing a step at scale 2 ...", file=sys.stderr, flush=True)
        scaled_bench, scaled_errors = run_google_benchmark(
            args.bench_dir, args.quick, scale=2, only="^(WholeStep|RedrawFloor)/1920/1080|^Resize(Floor)?/")
        bench.update(scaled_bench)
        errors += scaled_errors
        print("Measuring processor use in play ...", file=sys.stderr, flush=True)
        cpu = run_processor_use(args.bench_dir, args.quick)
        print("Measuring start-up and peak memory ...", file=sys.stderr, flush=True)
        start_up = run_start_up(args.bench_dir, args.quick)
    print("Measuring the pace from outside ...", file=sys.stderr, flush=True)
    pace = run_pace(args.bench_dir, args.quick)

    text, missed = table(bench, cpu, start_up, pace)
    print()
    print(text)
    print()
    for error in errors:
        print(f"error: {error}")
    print("All targets met." if not missed and not errors else f"Targets missed: {', '.join(missed) or 'none'}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"bench": bench, "cpu": {"/".join(k): v for k, v in cpu.items()},
                       "start_up": {f"{who}@{scale}x": v for (who, scale), v in start_up.items()},
                       "pace": pace}, f, indent=1)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
