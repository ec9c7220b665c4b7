#!/usr/bin/env python3
"""Runs the benchmarks, each figure beside its floor, and prints one table;
docs/performance.md says what each figure measures.

Usage: report.py BENCH_DIR [--windows] [--quick] [--pace | --start-up] [--json FILE]

On GTK (the default) it needs DISPLAY, an X server of at least 3840 x 2450,
and strace for the pace; BENCH_DIR holds quorvel_bench,
quorvel_program_bench and quorvel_minimal_frame. With --windows, BENCH_DIR
holds the Windows build's quorvel_program_bench.exe and
quorvel_minimal_frame.exe, measured under Wine at 100% and 200%.

--quick runs everything briefly, to try the harness rather than to take
figures; --pace measures the pace alone (GTK), --start-up the start-up and
peak memory alone.
"""

import argparse
import datetime
import json
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TICK_US = 50_000.0  # the shortest interval of the game
SCALES = (1, 2)
START_UP_TARGET = 1.05  # beside the dressed floor


def machine():
    model = "unknown processor"
    try:
        for line in subprocess.run(["lscpu"], capture_output=True, text=True, check=True).stdout.splitlines():
            if line.startswith("Model name:"):
                model = line.split(":", 1)[1].strip()
    except (OSError, subprocess.CalledProcessError):
        pass
    return f"{model}, {os.cpu_count()} cores"


def find_process(match):
    """The first process whose command line and environment match; only read."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
            if match(pid, args):
                return int(pid)
        except OSError:
            continue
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


def json_line(text, failed, what):
    lines = [line for line in text.splitlines() if line.startswith("{")]
    if failed or not lines:
        raise RuntimeError(f"{what} failed: {text.strip()[-400:]}")
    return json.loads(lines[-1])


class Gtk:
    """The programs on this machine's toolkit, on the X display of DISPLAY;
    a scale other than 1 is GDK_SCALE's."""

    name = "GTK"
    memory = "VmHWM"
    clock_ns = staticmethod(time.monotonic_ns)  # the steady clock the programs read

    def __init__(self, bench_dir):
        self.programs = {"floor": os.path.join(bench_dir, "quorvel_minimal_frame"),
                         "program": os.path.join(bench_dir, "quorvel_program_bench")}
        self.bench = os.path.join(bench_dir, "quorvel_bench")
        display = os.environ.get("DISPLAY", "").encode()
        self.x_server = find_process(lambda pid, args: os.path.basename(args[0]) == b"Xvfb" and display in args)

    @staticmethod
    def env(scale):
        return dict(os.environ, **({"GDK_SCALE": str(scale)} if scale != 1 else {}))

    def run(self, who, scale, *args, prefix=()):
        """Runs a bench program to its end; returns the JSON line it printed."""
        command = [*prefix, self.programs[who], *map(str, args)]
        done = subprocess.run(command, capture_output=True, text=True, timeout=120, env=self.env(scale))
        return json_line(done.stdout + done.stderr, done.returncode != 0, " ".join(command))

    def servers(self, scale):
        return {"x_server_share": self.x_server}

    def close(self):
        pass


class Wine:
    """The Windows build under Wine: a prefix at each display scale (the
    end-to-end driver's WinePrefix), its desktop started and waited for as
    the tests have it, so that its server runs on through the measures, as
    Windows is already running when a player starts a game; and an X display
    of its own for each."""

    name = "Wine"
    memory = "peak working set"

    @staticmethod
    def clock_ns():
        """The steady clock of Windows programs under Wine
        (QueryPerformanceCounter) is the host's CLOCK_MONOTONIC_RAW, which
        drifts from CLOCK_MONOTONIC by the time adjustments since boot."""
        return time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW)

    def __init__(self, bench_dir):
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
        import driver  # noqa: E402

        self.programs = {"floor": os.path.join(bench_dir, "quorvel_minimal_frame.exe"),
                         "program": os.path.join(bench_dir, "quorvel_program_bench.exe")}
        for program in self.programs.values():
            if not os.path.isfile(program):
                sys.exit(f"no {program} (scripts/bench.sh --windows builds it)")
        self.folder = tempfile.mkdtemp(prefix="quorvel-bench-wine-")
        self.at = {}
        print("Making a Wine prefix for each scale ...", file=sys.stderr, flush=True)
        for scale in SCALES:
            prefix = driver.WinePrefix(os.path.join(self.folder, f"wine-{scale}"), scale=scale)
            display = driver.Display(workdir=self.folder)
            desktop = os.path.join(self.folder, f"desktop-{scale}")
            os.makedirs(desktop)
            prefix.start_desktop(display, workdir=desktop)
            wanted = b"WINEPREFIX=" + os.fsencode(prefix.path)

            def server(pid, args):
                with open(f"/proc/{pid}/environ", "rb") as f:
                    return os.path.basename(args[0]).startswith(b"wineserver") and wanted in f.read().split(b"\0")

            pid = find_process(server)
            if pid is None:
                sys.exit(f"no Wine server runs for {prefix.path}")
            self.at[scale] = (prefix, display, pid, dict(display.env, **prefix.env))

    def run(self, who, scale, *args):
        """Its output goes through a file: the Windows helpers that Wine starts
        live on with the server and would hold a pipe open."""
        output = os.path.join(self.folder, f"output-{scale}.txt")
        with open(output, "w") as out:
            done = subprocess.run(["wine", self.programs[who], *map(str, args)], env=self.at[scale][3],
                                  stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, timeout=180)
        with open(output, errors="replace") as f:
            return json_line(f.read(), done.returncode != 0, f"{who} {' '.join(map(str, args))}")

    def servers(self, scale):
        _, display, server, _ = self.at[scale]
        return {"x_server_share": display.server_pid, "wineserver_share": server}

    def close(self):
        for prefix, display, _, _ in self.at.values():
            prefix.stop_server()
            display.close()
        shutil.rmtree(self.folder, ignore_errors=True)


def run_google_benchmark(gtk, quick, scale=1, only=None):
    """Medians of five repetitions, in microseconds by name (NAME@2x at
    scale 2), run in a random order so that a slow spell of a shared machine
    falls on floors and programs alike."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        args = [gtk.bench, f"--benchmark_out={out.name}", "--benchmark_out_format=json",
                f"--benchmark_repetitions={1 if quick else 5}", f"--benchmark_min_time={0.02 if quick else 0.3}",
                "--benchmark_enable_random_interleaving=true"]
        if only:
            args.append(f"--benchmark_filter={only}")
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, env=gtk.env(scale))
        data = json.load(open(out.name))
    results, errors = {}, []
    suffix = f"@{scale}x" if scale != 1 else ""
    for b in data["benchmarks"]:
        # A benchmark with a minimum time of its own carries it in its name.
        name = re.sub(r"/min_time:[0-9.]+", "", b["run_name"].replace("/real_time", "")) + suffix
        if b.get("error_occurred"):
            errors.append(f"{name}: {b.get('error_message')}")
        elif quick or b.get("aggregate_name") == "median":
            results[name] = b["real_time"] * {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
    return results, errors


def run_start_up(platform, quick):
    """The time from starting a program to its first picture on the screen,
    and its peak memory a second later: medians of 31 launches, the
    programs taken in turns so that all meet the same spells of a shared
    machine. The game comes right after the empty floor, which leaves the
    text's code cold for it, as a player's first start finds it."""
    launches = [("floor", "floor", ("start-up",)), ("program", "program", ("start-up",)),
                ("dressed", "floor", ("start-up", "--menu-and-score"))]
    samples = {(key, scale): [] for key, _, _ in launches for scale in SCALES}
    for scale in SCALES:
        for _, who, args in launches:
            platform.run(who, scale, *args)  # the first start loads what the later ones find cached
    for _ in range(2 if quick else 31):
        for scale in SCALES:
            for key, who, args in launches:
                start = platform.clock_ns()
                result = platform.run(who, scale, *args)
                samples[(key, scale)].append(((result["first_paint_ns"] - start) / 1e6, result["peak_kib"] / 1024))
    return {key: (statistics.median(s[0] for s in values), statistics.median(s[1] for s in values))
            for key, values in samples.items()}


def run_processor_use(platform, cases, quick):
    """Processor use over a stretch of play at 50 ms, for each (key, scale,
    width, height) of the canvas: the program's own, and its servers' over
    each whole run, its start included."""
    results = {}
    for key, scale, width, height in cases:
        for who in ("floor", "program"):
            servers = platform.servers(scale)
            before = {name: cpu_seconds(pid) for name, pid in servers.items()}
            start = time.monotonic()
            result = platform.run(who, scale, "play", width, height, 3 if quick else 20)
            elapsed = time.monotonic() - start
            for name, pid in servers.items():
                after = cpu_seconds(pid)
                if before[name] is not None and after is not None:
                    result[name] = (after - before[name]) / elapsed
            result["right"] = result.get("playing") and result.get("interval_ms") == 50 and (
                platform.name != "Wine" or result.get("canvas") == f"{width}x{height}")
            results[(key, who)] = result
    return results


BURST_GAP_S = 0.010  # writes to the X server less than this apart are one step's burst


def x_burst_starts(trace_file):
    """From strace -ttt -yy: when each burst of writes to the program's X
    connections (the sockets it connected to an X11 socket) began, and when
    the program printed its figures."""
    call = re.compile(r"^\d+\s+(\d+\.\d+) (connect|write|writev|sendmsg)\((\d+)<(?:UNIX-STREAM:\[(\d+))?")
    x_sockets, starts, last, printed = set(), [], None, None
    with open(trace_file) as f:
        for line in f:
            m = call.match(line)
            if not m:
                continue
            when, name, fd, inode = float(m.group(1)), m.group(2), m.group(3), m.group(4)
            if name == "write" and fd == "1":
                printed = when
            elif name == "connect":
                if ".X11-unix/" in line:
                    x_sockets.add(inode)
            elif inode in x_sockets:
                if last is None or when - last > BURST_GAP_S:
                    starts.append(when)
                last = when
    return starts, printed


def run_pace(gtk, quick):
    """The intervals between the starts of the program's bursts of drawing
    requests, one a step, over its last 60.5 s of play."""
    seconds = 5 if quick else 61
    results = {}
    for nominal in (300, 50):
        with tempfile.NamedTemporaryFile(suffix=".strace") as trace:
            gtk.run("program", 1, "pace", nominal, seconds,
                    prefix=("strace", "-f", "--seccomp-bpf", "-ttt", "-yy", "-e",
                            "trace=connect,write,writev,sendmsg", "-o", trace.name))
            starts, printed = x_burst_starts(trace.name)
        if printed is None:
            raise RuntimeError(f"pace {nominal} ms: the program printed nothing")
        starts = [t for t in starts if printed - (seconds - 0.5) < t < printed]
        intervals = [(b - a) * 1000 for a, b in zip(starts, starts[1:])]
        if len(intervals) < 10:
            raise RuntimeError(f"pace {nominal} ms: only {len(starts)} bursts of drawing seen")
        errors = sorted(abs(i - nominal) for i in intervals)
        results[nominal] = {"intervals": len(intervals), "seconds": starts[-1] - starts[0],
                            "mean_ms": statistics.fmean(intervals),
                            "p99_error_ms": errors[math.ceil(0.99 * len(errors)) - 1],
                            "min_ms": min(intervals), "max_ms": max(intervals)}
    return results


def fmt_time(us):
    if us is None:
        return "—"
    if us < 1:
        return f"{us * 1000:.0f} ns"
    if us < 1000:
        return f"{us:.0f} µs" if us >= 10 else f"{us:.2f} µs"
    return f"{us / 1000:.2f} ms"


def share_of_tick(us):
    return f"{fmt_time(us)} = {us / TICK_US * 100:.2f}% of 50 ms" if us else "—"


def bench_rows(row, bench):
    def ratio(value, floor):
        return f"{value / floor:.2f}x" if value and floor else "—"

    for n in ("3", "100", "1250"):
        value, floor = bench.get(f"Step/{n}"), bench.get(f"StepFloor/{n}")
        row(f"Game step, snake of {n}", fmt_time(value), fmt_time(floor), ratio(value, floor), "—", None)
    for size in ("400/275", "1920/1080", "3840/2160"):
        value, floor = bench.get(f"Redraw/{size}"), bench.get(f"RedrawFloor/{size}")
        big = size != "400/275"
        row(f"Redraw + blit, {size.replace('/', '×')}", fmt_time(value), fmt_time(floor), ratio(value, floor),
            "≤ 2.5x floor" if big else "—", bool(value and floor and value <= 2.5 * floor) if big else None)
    for size, limit in (("400/275", 2.0), ("1920/1080", 10.0), ("3840/2160", None), ("1920/1080@2x", 2.0)):
        value, floor = bench.get(f"WholeStep/{size}"), bench.get(f"RedrawFloor/{size}")
        what = ("at scale 2, 3840×2160 device pixels (1920×1080 logical)" if size.endswith("@2x")
                else f"(tick to end of blit), {size.replace('/', '×')}")
        row(f"Whole step {what}", share_of_tick(value), fmt_time(floor), ratio(value, floor),
            f"< {limit:g}% of 50 ms" if limit else "—",
            bool(value and value < limit * TICK_US / 100) if limit else None)
    # A step's cost should not grow with the window.
    big, small = bench.get("WholeStep/3840/2160"), bench.get("WholeStep/400/275")
    big_floor, small_floor = bench.get("RedrawFloor/3840/2160"), bench.get("RedrawFloor/400/275")
    if big and small and big_floor and small_floor:
        row("Whole step, 3840×2160 against 400×275", f"{fmt_time(big)} vs {fmt_time(small)}",
            f"{big_floor / small_floor:.1f}x (whole-window floor)", f"{big / small:.2f}x", "≤ 1.5x and < 0.3 ms",
            big / small <= 1.5 and big < 300)
    value, floor = bench.get("TurningKey/400/275"), bench.get("RedrawFloor/400/275")
    row("Turning key (key event to end of blit), 400×275", share_of_tick(value), fmt_time(floor),
        ratio(value, floor), "—", None)
    for size in ("3840/2160", "3840/2400"):
        for suffix, label in (("", "scale 1"), ("@2x", "scale 2")):
            value, floor = bench.get(f"Resize/{size}{suffix}"), bench.get(f"ResizeFloor/{size}{suffix}")
            row(f"Resize (size event to end of blit), {size.replace('/', '×')} device pixels, {label}",
                fmt_time(value), fmt_time(floor), ratio(value, floor), "≤ 1x floor",
                bool(value and floor and value <= floor))


def processor_rows(row, platform, cpu):
    """A row for each canvas, then the larger against the smaller: the game,
    and on GTK the X server, each beside the same growth of the floor."""
    wine = platform.name == "Wine"
    keys = list(dict.fromkeys(key for key, _ in cpu))
    for key in keys:
        program, floor = cpu[(key, "program")], cpu[(key, "floor")]
        servers = "".join(f"; {name} {program[share] * 100:.1f}% vs {floor[share] * 100:.1f}%"
                          for share, name in (("x_server_share", "X server"), ("wineserver_share", "Wine's server"))
                          if share in program and share in floor)
        what = f"{key * 100}%, canvas {program.get('canvas')} device pixels" if wine else key.replace("/", "×")
        share = program["cpu_share"] * 100
        small = not wine and key == "400/275"
        met = (share < 3.0 and program["right"]) if small else (None if program["right"] else False)
        row(f"Processor use at 50 ms, {what} ({program['ticks_per_s']:.1f} steps/s{servers})",
            f"{share:.2f}% of a core", f"{floor['cpu_share'] * 100:.2f}%",
            f"{program['cpu_share'] / floor['cpu_share']:.2f}x", "< 3% of a core" if small else "—", met)
    if len(keys) != 2:
        return
    small, big = keys
    against = "200% against 100%" if wine else f"{big.replace('/', '×')} against {small.replace('/', '×')}"
    for share, who in [("cpu_share", "the game")] + ([] if wine else [("x_server_share", "the X server")]):
        if any(share not in cpu[(key, w)] for key in keys for w in ("floor", "program")):
            continue
        big_floor, big_program, small_floor, small_program = (cpu[(key, w)][share] for key in (big, small)
                                                              for w in ("floor", "program"))
        row(f"Processor use at 50 ms, {against}: {who}", f"{big_program * 100:.2f}% vs {small_program * 100:.2f}%",
            f"{big_floor / small_floor:.2f}x (the floor's)", f"{big_program / small_program:.2f}x", "≤ 1.5x",
            big_program / small_program <= 1.5)


def start_up_rows(row, platform, start_up):
    for scale in SCALES:
        (p_ms, p_mib), (f_ms, f_mib) = start_up[("program", scale)], start_up[("floor", scale)]
        d_ms = start_up[("dressed", scale)][0]
        at = f", {scale * 100}%" if platform.name == "Wine" else f", scale {scale}"
        # The floor is the frame dressed with the game's menu bar and score:
        # the text that any program showing them lays out.
        row("Start-up to the first painted frame" + at, f"{p_ms:.0f} ms", f"{d_ms:.0f} ms", f"{p_ms / d_ms:.2f}x",
            f"≤ {START_UP_TARGET}x floor", p_ms / d_ms <= START_UP_TARGET)
        row("Start-up beside the empty frame" + at, f"{p_ms:.0f} ms", f"{f_ms:.0f} ms", f"{p_ms / f_ms:.2f}x", "—",
            None)
        row(f"Peak memory ({platform.memory})" + at, f"{p_mib:.1f} MiB", f"{f_mib:.1f} MiB",
            f"+{p_mib - f_mib:.1f} MiB", "≤ floor + 10 MiB", p_mib - f_mib <= 10)


def pace_rows(row, pace):
    for nominal, p in sorted(pace.items(), reverse=True):
        off = (p["mean_ms"] / nominal - 1) * 100
        span = f"{p['intervals']} intervals over {p['seconds']:.0f} s, from {p['min_ms']:.1f} to {p['max_ms']:.1f} ms"
        row(f"Pace at {nominal} ms: mean interval ({span})", f"{p['mean_ms']:.2f} ms ({off:+.2f}%)", "—", "—",
            "within 0.3% of nominal", abs(off) <= 0.3)
        row(f"Pace at {nominal} ms: 99th percentile of the interval's error", f"{p['p99_error_ms']:.2f} ms", "—",
            "—", "< 5 ms (idle machine)", p["p99_error_ms"] < 5)


def measure(platform, args):
    """The figures the arguments ask for, and the errors met on the way."""
    figures = {"bench": {}, "cpu": {}, "start_up": {}, "pace": {}}
    errors = []
    gtk = platform.name == "GTK"
    everything = not args.pace and not args.start_up
    if gtk and everything:
        print("Timing a step, its redraw, a turning key and a resize ...", file=sys.stderr, flush=True)
        figures["bench"], errors = run_google_benchmark(platform, args.quick)
        scaled, scaled_errors = run_google_benchmark(platform, args.quick, scale=2,
                                                     only="^(WholeStep|RedrawFloor)/1920/1080|^Resize(Floor)?/")
        figures["bench"].update(scaled)
        errors += scaled_errors
    if everything:
        print("Measuring processor use in play ...", file=sys.stderr, flush=True)
        # GTK: two sizes at scale 1; Wine: the game's own canvas at each scale.
        cases = ([(size, 1, *map(int, size.split("/"))) for size in ("400/275", "1920/1080")] if gtk
                 else [(scale, scale, 400 * scale, 275 * scale) for scale in SCALES])
        figures["cpu"] = run_processor_use(platform, cases, args.quick)
    if everything or args.start_up:
        print("Measuring start-up and peak memory ...", file=sys.stderr, flush=True)
        figures["start_up"] = run_start_up(platform, args.quick)
    if gtk and (everything or args.pace):
        print("Measuring the pace from outside ...", file=sys.stderr, flush=True)
        figures["pace"] = run_pace(platform, args.quick)
    return figures, errors


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bench_dir")
    parser.add_argument("--windows", action="store_true", help="the Windows build, under Wine")
    parser.add_argument("--quick", action="store_true")
    only = parser.add_mutually_exclusive_group()
    only.add_argument("--pace", action="store_true", help="measure the pace alone")
    only.add_argument("--start-up", action="store_true", help="measure start-up and peak memory alone")
    parser.add_argument("--json")
    args = parser.parse_args()
    if args.windows and args.pace:
        parser.error("the pace is measured on GTK only")

    on = "; under Wine, on Xvfb" if args.windows else ""
    print(f"Machine: {machine()}; {datetime.date.today()}; load average {os.getloadavg()[0]:.1f}{on}", flush=True)
    platform = (Wine if args.windows else Gtk)(os.path.abspath(args.bench_dir))
    try:
        figures, errors = measure(platform, args)
    finally:
        platform.close()

    rows, missed = [], []

    def row(measure, value, floor, ratio, target, met):
        """met: True, False, or None where there is no target."""
        rows.append((measure, value, floor, ratio, target, "—" if met is None else ("yes" if met else "**no**")))
        if met is False:
            missed.append(measure)

    if figures["bench"]:
        bench_rows(row, figures["bench"])
    if figures["cpu"]:
        processor_rows(row, platform, figures["cpu"])
    if figures["start_up"]:
        start_up_rows(row, platform, figures["start_up"])
    pace_rows(row, figures["pace"])
    print("\n| Measure | Quorvel | Floor | Ratio | Target | Met |\n|---|---|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")
    print()
    for error in errors:
        print(f"error: {error}")
    print("All targets met." if not missed and not errors else f"Targets missed: {', '.join(missed) or 'none'}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"bench": figures["bench"],
                       "cpu": {f"{key}/{who}": v for (key, who), v in figures["cpu"].items()},
                       "start_up": {f"{who}@{scale}x": v for (who, scale), v in figures["start_up"].items()},
                       "pace": figures["pace"]}, f, indent=1)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
