#!/usr/bin/python3
"""Benchmark, not a test: the browser edition in Debian's Chromium (WebGL on SwiftShader),
side by side with a bare WebGL 2 page and with the desktop program under llvmpipe.

    /usr/bin/python3 bench/web/bench_web.py SITE [--desktop-bench PATH] [--runs N] [--ticks N]
                                                 [--loads N] [--screens-only]
                                                 [--screens NAME,NAME...] [--follow-only]
                                                 [--follow-pairs N] [--follow-ticks N]

SITE is the folder scripts/build-web.sh made (BUILD/site). scripts/bench.sh --web builds
everything and runs this on a display, where the desktop benchmark (PATH) can open its windows.
Reported, each figure a median with its spread ((max - min) / median) and the load average of
the minute it was taken in:

- the time from navigation start to the first frame drawn, on the real page (SITE/index.html)
  when there is one, on harness.html (the module alone) and on the bare page;
- the bytes the page and everything it loads weigh, raw as served here, after gzip -9 and
  after brotli -q 11, as a server would send them;
- the processor time each 100 ms tick costs all of Chromium's processes (user + system, from
  /proc) for the fountain, the flame and 9999 sparks: on the real page ticking by its own
  timer, on the harness (the module alone, no panels), against a bare WebGL page drawing the
  primitives the same frame drew from one buffer (capture.js takes them down), a bare page
  that only clears, and the desktop benchmark's figures at its 10 Hz tick, taken in the same
  run;
- the real page's tick on a desktop window (1280 x 800 at scale 1, the wide layout) against a
  phone (390 x 844 at scale 3 with touch, the narrow layout), each in a Chromium started at its
  scale factor, screens in turn (--screens-only: this alone; --screens: other screens beside
  them, see SCREENS), and where each tick's time goes: by kind of process, the renderer's main
  thread by job, and the pixels a frame covers.
- the real page's tick with a particle followed (its mark, its trail and the record panel
  filled each tick) against the same page's tick without, for each example, side by side, and
  where the difference goes, by kind of process and the renderer's main thread by job
  (--follow-only: this alone, with the bytes the page loads); then the same with following
  switched on and off in turn on one load of the page per example (--follow-pairs pairs of
  --follow-ticks ticks), the renderer and the GPU process apart, each with its quartiles, and
  the ratio's interval of confidence, on which the goal of at most 5 % more is judged.

Processor time is read from each process's CPU-time clock, to the nanosecond.

Sides take turns within each run; the goals (first frame within 1 s, under 500 KB compressed,
each tick at most 1.5 x the bare page) are reported as met or not, never enforced.
"""

import argparse
import contextlib
import gzip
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
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "browser"))
from chromium import chromium, serve  # noqa: E402

try:
    import brotli
except ImportError:  # Debian's python3-brotli; the column is left out without it
    brotli = None

# The screens whose ticks the page is measured on side by side (--screens picks them, the first
# the one the others are divided by): name -> (width, height, scale, touch, told ratio). The told
# ratio, when there is one, is the device pixel ratio the page reads while Chromium draws at
# `scale`, so that two screens can give the page the same canvas while the browser composites
# screens of different sizes.
SCREENS = {
    # A desktop window: the wide layout.
    "desktop": (1280, 800, 1.0, False, None),
    # A phone held upright: the narrow layout, its backing store capped.
    "phone": (390, 844, 3.0, True, None),
    # The phone turned.
    "phone-turned": (844, 390, 3.0, True, None),
    # A portrait window at scale 1 whose canvas has about the desktop's pixel count (720 x 1423
    # below the menu): against the desktop, what a tall scene costs at the same pixel count.
    "tall": (720, 1480, 1.0, False, None),
    # The phone's page, told ratio 3, in a Chromium drawing at 1: the phone's canvas, composited
    # on a screen of a ninth the phone's pixels. Against the phone, what compositing its screen
    # costs.
    "phone-page-small-screen": (390, 844, 1.0, True, 3.0),
}
DEFAULT_SCREENS = ["desktop", "phone"]
FIRST_FRAME_GOAL_MS = 1000.0
COMPRESSED_GOAL_BYTES = 500 * 1024
TICK_RATIO_GOAL = 1.5
FOLLOW_RATIO_GOAL = 1.05
SEED = 1
# Ticks at once before the clock starts, so that each system runs as it does after a while:
# the fireworks' sparks launched and dying, the fountain's drops mixed in age.
SETTLE_TICKS = 50
# Ticks on the page's own timer before the processor time is read, so that the timer and the
# compositor are in step.
WARM_TICKS = 10
PAGE_TIMEOUT_S = 60


# Each example: the desktop benchmark's row for the same frames, and how the harness and the
# page (through its menu and spin edit, as a user) reach it. The fireworks follow a fountain
# frame, as on the desktop benchmark, so that their sparks are drawn unlit as they are after
# any other example.
CLICK = "document.getElementById('%s').click();"
EXAMPLES = [
    ("fountain", "fountain, 2000 points", "funkBench.menu(1);", CLICK % "Fontaene"),
    ("flame", "fire, 500 discs", "funkBench.menu(2);", CLICK % "Feuer"),
    ("9999 sparks", "fireworks, 9999 sparks",
     "funkBench.menu(1); funkBench.menu(3); funkBench.sparks(9999);",
     CLICK % "Fontaene" + " funkenreigen.paint(); " + CLICK % "Feuerwerk" +
     " const input = document.querySelector('#SpinEdit2 input'); input.value = '9999';"
     " input.dispatchEvent(new Event('input'));"),
]


def summary(values):
    values = sorted(values)
    median = statistics.median(values)
    spread = 100.0 * (values[-1] - values[0]) / median if median > 0 else 0.0
    return median, spread


def load_average():
    return os.getloadavg()[0]


# ---- processor time from /proc --------------------------------------------------------------

def _parent(pid):
    with open(f"/proc/{pid}/stat") as f:
        text = f.read()
    # The name in parentheses may hold spaces; the fields after it are fixed.
    return int(text[text.rindex(")") + 2:].split()[1])


def _cpu_ms(pid):
    """User + system milliseconds of process pid, all its threads, the finished ones too, to
    the nanosecond: the process's CPU-time clock (the id clock_getcpuclockid gives, made here as
    the kernel makes it). /proc's utime and stime count in clock ticks, 10 ms each per process,
    which over a period of a few seconds and a handful of processes blurs a tick by more than
    the few percent the benchmark must resolve."""
    return time.clock_gettime_ns(((~pid) << 3) | 2) / 1e6


def _kind(pid):
    """Which of Chromium's processes pid is: its --type, or "browser" for the main one."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            # Chromium's children rewrite their command line as one string, spaces between.
            arguments = f.read().replace(b"\0", b" ").split()
    except OSError:
        return "gone"
    for argument in arguments:
        if argument.startswith(b"--type="):
            return argument[len(b"--type="):].decode()
    return "browser"


def tree_cpu(root):
    """User + system milliseconds of every living process below root (root itself not), with
    the kind of process each is: {pid: (kind, ms)}, kind "renderer", "gpu-process", "browser",
    ..."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                parents[int(entry)] = _parent(entry)
            except (OSError, ValueError):
                pass
    below, frontier = set(), {root}
    while frontier:
        frontier = {pid for pid, ppid in parents.items() if ppid in frontier} - below
        below |= frontier
    processes = {}
    for pid in below:
        kind = _kind(pid)
        try:
            processes[pid] = (kind, _cpu_ms(pid))
        except OSError:  # ended since
            pass
    return processes


def cpu_by_kind_between(start, end):
    """The milliseconds each kind of process spent from one tree_cpu to the next. A process that
    ended in between is left out (its time in the span is not known; counting its total as a
    loss would make a kind's time negative), one that started is counted from its start."""
    kinds = {}
    for pid, (kind, ms) in end.items():
        if kind != "gone":
            kinds[kind] = kinds.get(kind, 0.0) + ms - start.get(pid, (kind, 0.0))[1]
    return kinds


def threads_of(processes, kinds=("renderer", "gpu-process")):
    """The milliseconds of each thread of the processes of `kinds` in a tree_cpu, from its
    scheduler's statistics (nanoseconds): {(kind, thread name, tid): ms}. Names lose their
    numbers, so that a pool's threads (SwiftShader's workers, "Thread<07>") sum as one."""
    threads = {}
    for pid, (kind, _) in processes.items():
        if kind not in kinds:
            continue
        try:
            tids = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in tids:
            try:
                with open(f"/proc/{pid}/task/{tid}/comm") as f:
                    name = re.sub(r"\d+", "", f.read().strip())
                with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                    threads[(kind, name, int(tid))] = int(f.read().split()[0]) / 1e6
            except (OSError, ValueError):
                pass
    return threads


def by_thread_name_between(start, end):
    """The milliseconds each thread name spent from one threads_of to the next, threads that
    ended in between left out: {"kind: name": ms}."""
    names = {}
    for key, ms in end.items():
        name = f"{key[0]}: {key[1]}"
        names[name] = names.get(name, 0.0) + ms - start.get(key, 0.0)
    return names


# ---- the pages ------------------------------------------------------------------------------

def wait_for(driver, expression, timeout=PAGE_TIMEOUT_S):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = driver.execute_script(f"return {expression}")
        if value is not None:
            return value
        time.sleep(0.05)
    raise RuntimeError(f"{driver.current_url}: {expression} never came")


def load(driver, url):
    """A fresh load: nothing from the HTTP cache, nor compiled code kept with it."""
    driver.execute_cdp_cmd("Network.clearBrowserCache", {})
    driver.get(url)


def running(driver):
    """Waits until the harness, the bare page or the real page runs."""
    if driver.execute_script("return 'funkenreigen' in window"):
        started = driver.execute_async_script(
            "arguments[arguments.length - 1] && funkenreigen.ready.then("
            "arguments[arguments.length - 1]);")
        if not started:
            raise RuntimeError(f"{driver.current_url}: the page did not start")
        return
    bench = wait_for(driver, "window.funkBench || null")
    if "error" in bench:
        raise RuntimeError(f"{driver.current_url}: {bench['error']}")


def injected(driver, file):
    """Has Chromium evaluate bench/web/FILE before the scripts of every new document."""
    with open(os.path.join(HERE, file)) as f:
        return driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                      {"source": f.read()})


def withdrawn(driver, script):
    driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", script)


def primitives_drawn(record):
    """What a record holds, in words: its points, or its fans (triangles sharing a centre)."""
    vertices = record["vertices"]
    if record["kind"] == "points":
        return f"{len(vertices) // 8} points"
    triangles = [vertices[i:i + 24] for i in range(0, len(vertices), 24)]
    fans = len({tuple(t[:4]) for t in triangles})
    return f"{fans} fans, {len(triangles)} tri"


def capture_frames(driver, base_url, folder):
    """Takes down, for each example, the particles one tick's frame draws, for the bare page."""
    script = injected(driver, "capture.js")
    captured = {}
    try:
        for name, _, prepare, _ in EXAMPLES:
            load(driver, base_url + "harness.html?seed=%d" % SEED)
            running(driver)
            records = driver.execute_script(
                f"{prepare} funkBench.run({SETTLE_TICKS});"
                "funkCapture.begin(); funkBench.run(1); return funkCapture.end();")
            if len(records) != 1:
                raise RuntimeError(f"{name}: the frame drew {[r['kind'] for r in records]}, "
                                   "not one kind of particle")
            record = records[0]
            file = "capture-" + re.sub(r"\W", "-", name) + ".json"
            with open(os.path.join(folder, file), "w") as f:
                json.dump(record, f)
            captured[name] = {"file": file, "draws": record["draws"],
                              "drawn": primitives_drawn(record)}
    finally:
        withdrawn(driver, script)
    return captured


# Following on, then a press in the middle of the scene: the particle drawn nearest to it is
# followed from then on.
FOLLOW = ("document.getElementById('FollowToggle').click();"
          " const box = document.getElementById('scene').getBoundingClientRect();"
          " document.getElementById('scene').dispatchEvent(new MouseEvent('mousedown', {"
          "clientX: box.left + box.width / 2, clientY: box.top + box.height / 2, bubbles: true}));"
          " if (document.getElementById('FollowPanel').hidden)"
          "   throw new Error('the press followed no particle');")


def follow_ticks(base_url, runs, count, width, height):
    """The real page's processor time per tick with a particle followed and without, sides in
    turn: {example: {side: [period]}}, and the bytes the page loads."""
    figures = {name: {"page": [], "followed": []} for name, *_ in EXAMPLES}
    with chromium(width=width, height=height) as driver:
        driver.execute_cdp_cmd("Network.enable", {})
        driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        injected(driver, "tick_counter.js")
        browser_pid = driver.service.process.pid
        url = base_url + f"index.html?seed={SEED}"
        for run in range(runs):
            for turn, (example, _, _, page_steps) in enumerate(EXAMPLES):
                sides = [("page", ""), ("followed", FOLLOW)]
                if (run + turn) % 2:
                    sides.reverse()
                for side, follow in sides:
                    figures[example][side].append(tick_cpu(
                        driver, url, f"{page_steps} funkenreigen.tick({SETTLE_TICKS}); {follow}",
                        count, browser_pid, where=True))
        load(driver, url)
        running(driver)
        files = loaded_files(driver)
    return figures, files


def print_follow_ticks(figures, runs, count):
    print(f"\nthe page's processor time per 100 ms tick with a particle followed (mark, trail, "
          f"record panel) and without: all Chromium's processes, over {count} ticks of the "
          f"page's timer; median of {runs} periods a side, sides in turn, (spread)")
    print(f"{'example':<12} {'without':>17} {'followed':>17} {'ratio':>6} {'run ratios':>17} "
          f"{'goal <= ' + format(FOLLOW_RATIO_GOAL, 'g'):>12} {'load':>5}")
    for example, sides in figures.items():
        without = summary([v["ms"] for v in sides["page"]])
        followed = summary([v["ms"] for v in sides["followed"]])
        ratio = followed[0] / without[0]
        # Each run's two sides, taken one after the other: the ratio's own spread.
        runs = [f["ms"] / p["ms"] for p, f in zip(sides["page"], sides["followed"])]
        load = summary([v["load"] for side in sides.values() for v in side])[0]
        print(f"{example:<12} {without[0]:>7.2f} ms ({without[1]:>3.0f}%) "
              f"{followed[0]:>7.2f} ms ({followed[1]:>3.0f}%) {ratio:>6.3f} "
              f"{min(runs):>6.3f} to {max(runs):.3f} "
              f"{'met' if ratio <= FOLLOW_RATIO_GOAL else 'NOT MET':>12} {load:>5.1f}")
    print_where_it_goes(figures)


def print_where_it_goes(figures):
    """Each side's tick by kind of process and the renderer's main thread by job (other: the
    main thread's tasks beside script, layout and style: paint, the commit to the compositor,
    garbage collection), and what following adds to each: ms per tick, medians."""
    kinds = sorted({kind for sides in figures.values() for periods in sides.values()
                    for period in periods for kind in period["kinds"]})
    jobs = [name.replace("Duration", "") for name in MAIN_THREAD_METRICS[1:]] + ["other"]

    def columns(period):
        thread = period["thread"]
        other = thread["TaskDuration"] - sum(thread[name] for name in MAIN_THREAD_METRICS[1:])
        return ([period["kinds"].get(kind, 0.0) for kind in kinds] +
                [thread[name] for name in MAIN_THREAD_METRICS[1:]] + [other])

    print("\nwhere the followed tick's time goes: ms per tick, medians; processes by kind, the "
          "renderer's main thread by job (other: paint, commit, garbage collection)")
    print(f"{'example':<12} {'side':<9}" + "".join(f" {name[:11]:>11}" for name in kinds + jobs))
    for example, sides in figures.items():
        medians = {side: [statistics.median(values) for values in
                          zip(*(columns(period) for period in periods))]
                   for side, periods in sides.items()}
        medians["added"] = [f - p for f, p in zip(medians["followed"], medians["page"])]
        for side, values in medians.items():
            print(f"{example:<12} {side:<9}" + "".join(f" {value:>11.3f}" for value in values))


# Following off again: the switch a second time, which lets go of the particle.
UNFOLLOW = ("document.getElementById('FollowToggle').click();"
            " if (!document.getElementById('FollowPanel').hidden)"
            "   throw new Error('the record panel stayed after following was switched off');")
# Ticks after each switch before a period is measured: the pick's one-off work (the panel shown,
# its rows made) is not a followed tick's.
SWITCH_WARM_TICKS = 5
FOLLOW_MEASURES = ["renderer", "gpu-process", "all processes"]


def follow_alternating(base_url, pairs, count, width, height):
    """For each example, one load of the real page whose timer runs on while following is
    switched on (a particle picked in the middle of the scene) and off in turn: `pairs` pairs
    of periods of `count` ticks, the pairs' order turning (without-followed, followed-without,
    ...) so that a drift in the machine's load falls on both sides alike. {example: [{side:
    period}]}, in the order taken. Nothing but following differs between the sides: the same
    page, the same renderer and GPU process, the same particles, so that the processes' state
    after a load (which differs from load to load by more than following adds) is not measured."""
    figures = {}
    with chromium(width=width, height=height) as driver:
        driver.execute_cdp_cmd("Network.enable", {})
        driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        injected(driver, "tick_counter.js")
        browser_pid = driver.service.process.pid
        for turn, (example, _, _, page_steps) in enumerate(EXAMPLES):
            load(driver, base_url + f"index.html?seed={SEED}")
            running(driver)
            driver.execute_cdp_cmd("Performance.enable", {"timeDomain": "threadTicks"})
            driver.execute_script(f"{page_steps} funkenreigen.tick({SETTLE_TICKS});")
            following = False
            taken = []
            for pair in range(pairs):
                order = ["page", "followed"] if (pair + turn) % 2 == 0 else ["followed", "page"]
                periods = {}
                for side in order:
                    if (side == "followed") != following:
                        driver.execute_script(UNFOLLOW if following else FOLLOW)
                        following = not following
                    periods[side] = measured_ticks(driver, count, browser_pid, True,
                                                   SWITCH_WARM_TICKS)
                taken.append(periods)
            driver.execute_cdp_cmd("Performance.disable", {})
            figures[example] = taken
    return figures


def follow_measures(period):
    """A period's figures the alternating table shows, ms per tick: the renderer, the GPU
    process, all processes, and the renderer's main thread by job."""
    thread = period["thread"]
    jobs = {name.replace("Duration", ""): thread[name] for name in MAIN_THREAD_METRICS[1:]}
    jobs["other"] = thread["TaskDuration"] - sum(jobs.values())
    return {"renderer": period["kinds"].get("renderer", 0.0),
            "gpu-process": period["kinds"].get("gpu-process", 0.0),
            "all processes": period["ms"],
            **{"main: " + job: ms for job, ms in jobs.items()}}


def quartiles(values):
    """Median, first and third quartile (the 25 % and 75 % points), min and max."""
    q1, median, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return median, q1, q3, min(values), max(values)


def median_bounds(values, confidence=0.9):
    """The bounds the median of what `values` sample lies within at `confidence` at least,
    whatever their distribution: the k-th smallest and k-th largest value, k the largest for
    which fewer than k of n values fall below the median with chance (1 - confidence) / 2 at
    most. (The sign test's interval: a value falls either side of the median with chance 1/2.)
    The whole range when there are too few values for it."""
    values = sorted(values)
    n = len(values)
    below, k = 0.0, 0
    while True:
        below += math.comb(n, k) / 2 ** n  # chance that exactly k values fall below
        if below > (1 - confidence) / 2 or k + 1 >= n - k:
            break
        k += 1
    k = max(k, 1)
    return values[k - 1], values[n - k]


# A thread is shown when it spends this much a tick on either side, or following adds this
# much to it: the rest are idle helpers.
THREAD_SHOWN_MS = 0.05


def print_follow_threads(figures):
    print("\nby thread of the renderer and the GPU process, the same periods: ms per tick, each "
          "side's median, what following adds (median of the pairs' differences) (min to max); "
          "a pool's threads summed under one name (the renderer's main thread bears the "
          "program's name; names cut at 15 characters as the kernel keeps them; Thread<>: "
          "SwiftShader's workers; ThreadPoolForeg: raster; VizCompositorTh: the display "
          "compositor)")
    print(f"{'example':<12} {'thread':<44} {'without':>8} {'followed':>8} {'added':>7} "
          f"{'(min to max)':>18}")
    for example, taken in figures.items():
        names = sorted({name for periods in taken for period in periods.values()
                        for name in period["threads"]})
        for name in names:
            without = [periods["page"]["threads"].get(name, 0.0) for periods in taken]
            followed = [periods["followed"]["threads"].get(name, 0.0) for periods in taken]
            added = [f - w for w, f in zip(without, followed)]
            medians = [statistics.median(v) for v in (without, followed, added)]
            if max(abs(m) for m in medians) < THREAD_SHOWN_MS:
                continue
            print(f"{example:<12} {name[:44]:<44} {medians[0]:>8.3f} {medians[1]:>8.3f} "
                  f"{medians[2]:>+7.3f} {f'({min(added):+.3f} to {max(added):+.3f})':>18}")


def print_follow_alternating(figures, pairs, count):
    print(f"\nthe same, following switched on and off in turn on one load of the page per "
          f"example: {pairs} pairs of periods of {count} ticks, each pair's order turning; ms per "
          f"tick from each process's CPU-time clock; each side's median [quartiles] (min to max), "
          f"what following adds (median of the pairs' differences), and followed / without: "
          f"median of the pairs' ratios [quartiles] (min to max); load: median (min to max)")
    print(f"{'example':<12} {'measure':<17} {'without':>26} {'followed':>26} {'added':>7} "
          f"{'ratio':>6} {'[quartiles]':>15} {'(min to max)':>16} {'median 90%':>13} "
          f"{'goal <= ' + format(FOLLOW_RATIO_GOAL, 'g'):>10} {'load':>16}")
    for example, taken in figures.items():
        loads = [p["load"] for periods in taken for p in periods.values()]
        load = f"{statistics.median(loads):.1f} ({min(loads):.1f} to {max(loads):.1f})"
        sides = {side: [follow_measures(periods[side]) for periods in taken]
                 for side in ("page", "followed")}
        for measure in sides["page"][0]:
            without = [m[measure] for m in sides["page"]]
            followed = [m[measure] for m in sides["followed"]]
            added = statistics.median(f - w for w, f in zip(without, followed))
            line = f"{example:<12} {measure:<17}"
            for values in (without, followed):
                median, q1, q3, low, high = quartiles(values)
                line += f" {median:>6.2f} [{q1:.2f}-{q3:.2f}] ({low:.2f}-{high:.2f})".rjust(27)
            line += f" {added:>+7.2f}"
            if measure in FOLLOW_MEASURES:
                ratios = [f / w for w, f in zip(without, followed)]
                ratio, q1, q3, low, high = quartiles(ratios)
                bound_low, bound_high = median_bounds(ratios)
                goal = ""
                if measure == "all processes":
                    goal = ("met" if bound_high <= FOLLOW_RATIO_GOAL else
                            "NOT MET" if bound_low > FOLLOW_RATIO_GOAL else "undecided")
                line += (f" {ratio:>6.3f} {f'[{q1:.3f}-{q3:.3f}]':>15} "
                         f"{f'({low:.3f} to {high:.3f})':>16} "
                         f"{f'{bound_low:.3f}-{bound_high:.3f}':>13} {goal:>10}")
            else:
                line += " " * 67
            print(line + f" {load:>16}")
    print_follow_threads(figures)
    print("median 90%: where the median ratio lies with 90 % confidence or more, from the pairs' "
          "order (the sign test's interval); the goal is judged on all processes' tick: met "
          "when that interval lies within it, not met when it lies above, undecided otherwise")


def sides_of(example, base_url, captured, real_page):
    """Each side's address and set-up for one example: the real page when there is one, the
    module alone in the harness, the bare page."""
    name, _, harness_steps, page_steps = example
    sides = {}
    if real_page:
        sides["page"] = (base_url + f"index.html?seed={SEED}",
                         f"{page_steps} funkenreigen.tick({SETTLE_TICKS});")
    sides["module"] = (base_url + f"harness.html?seed={SEED}",
                       f"{harness_steps} funkBench.run({SETTLE_TICKS}); funkBench.start();")
    sides["bare"] = (base_url + f"bare.html?capture={captured[name]['file']}",
                     "funkBench.start();")
    return sides


# The pixels of one frame that are not its ground (the colour most of them have): what the
# particles, the axes and the texts cover. Drawn and read in one script, before the browser
# clears the canvas it has shown.
COVERED_PIXELS = r"""
funkenreigen.tick(1);
const frame = funkenreigen.readFrame();
if (!frame) return null;
const bytes = Uint8Array.from(atob(frame.rgbaBase64), (c) => c.charCodeAt(0));
const pixels = new Uint32Array(bytes.buffer);
const counts = new Map();
for (const pixel of pixels) counts.set(pixel & 0xffffff, (counts.get(pixel & 0xffffff) || 0) + 1);
const ground = Math.max(...counts.values());
return [pixels.length - ground, pixels.length];
"""

# The renderer's main thread, from DevTools' Performance domain: seconds so far.
MAIN_THREAD_METRICS = ["TaskDuration", "ScriptDuration", "LayoutDuration", "RecalcStyleDuration"]


def main_thread_seconds(driver):
    metrics = driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
    return {m["name"]: m["value"] for m in metrics if m["name"] in MAIN_THREAD_METRICS}


def tick_cpu(driver, url, setup, ticks, browser_pid, where=False):
    """Processor time per tick while the page's 100 ms timer ticks `ticks` times (counted by
    tick_counter.js); setup brings the page to the example and its timer going. With `where`,
    also where it goes: each kind of Chromium process's processor time, the renderer's main
    thread by job (DevTools' Performance metrics), and the pixels one frame of the real page
    covers."""
    load(driver, url)
    running(driver)
    if where:
        driver.execute_cdp_cmd("Performance.enable", {"timeDomain": "threadTicks"})
    driver.execute_script(setup)
    figures = measured_ticks(driver, ticks, browser_pid, where)
    figures["canvas"] = driver.execute_script("const c = document.getElementById('scene');"
                                              " return c.width + ' x ' + c.height")
    if where:
        figures["covered"] = driver.execute_script(COVERED_PIXELS)
        driver.execute_cdp_cmd("Performance.disable", {})
    return figures


def measured_ticks(driver, ticks, browser_pid, where, warm_ticks=WARM_TICKS):
    """Processor time per tick over the next `ticks` ticks of the page's timer, after
    `warm_ticks` more: in all ("ms"), and with `where` by kind of process ("kinds") and on the
    renderer's main thread by job ("thread", which needs the Performance domain enabled)."""
    warm = driver.execute_script("return funkTicks") + warm_ticks
    wait_for(driver, f"funkTicks >= {warm} || null")
    processes_start = tree_cpu(browser_pid)
    threads_start = threads_of(processes_start) if where else None
    thread_start = main_thread_seconds(driver) if where else None
    ticks_start = driver.execute_script("return funkTicks")
    clock_start = time.monotonic()
    time.sleep(ticks * 0.1)
    wait_for(driver, f"funkTicks >= {ticks_start + ticks} || null")
    ticks_end = driver.execute_script("return funkTicks")
    processes_end = tree_cpu(browser_pid)
    threads_end = threads_of(processes_end) if where else None
    thread_end = main_thread_seconds(driver) if where else None
    elapsed = time.monotonic() - clock_start
    done = ticks_end - ticks_start
    by_kind = {kind: ms / done
               for kind, ms in cpu_by_kind_between(processes_start, processes_end).items()}
    figures = {"ms": sum(by_kind.values()), "rate": done / elapsed, "load": load_average()}
    if where:
        figures["kinds"] = by_kind
        figures["thread"] = {name: 1000.0 * (thread_end[name] - thread_start[name]) / done
                             for name in MAIN_THREAD_METRICS}
        figures["threads"] = {name: ms / done for name, ms in
                              by_thread_name_between(threads_start, threads_end).items()}
    return figures


TOLD_RATIO = "Object.defineProperty(window, 'devicePixelRatio', {get: () => %g});"


def screen_ticks(base_url, runs, count, screens):
    """The real page's processor time per tick on each of the screens, each in a Chromium of its
    own started at the screen's scale factor, screens in turn: {example: {screen: [period]}}.
    A screen's page is left for an empty one while another is measured, so that its timer
    does not tick beside it."""
    figures = {name: {screen: [] for screen in screens} for name, *_ in EXAMPLES}
    with contextlib.ExitStack() as stack:
        drivers = {}
        for name in screens:
            width, height, scale, touch, told_ratio = SCREENS[name]
            driver = stack.enter_context(chromium(width=width, height=height, scale=scale))
            if touch:
                driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                       {"enabled": True, "maxTouchPoints": 5})
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            injected(driver, "tick_counter.js")
            if told_ratio:
                driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                       {"source": TOLD_RATIO % told_ratio})
            drivers[name] = driver
        for run in range(runs):
            for turn, (example, _, _, page_steps) in enumerate(EXAMPLES):
                shift = (run + turn) % len(screens)
                for name in screens[shift:] + screens[:shift]:
                    driver = drivers[name]
                    figures[example][name].append(tick_cpu(
                        driver, base_url + f"index.html?seed={SEED}",
                        f"{page_steps} funkenreigen.tick({SETTLE_TICKS});", count,
                        driver.service.process.pid, where=True))
                    driver.get("about:blank")
    return figures


def print_screen_ticks(figures, runs, count):
    print(f"\nthe page's processor time per 100 ms tick by screen, each Chromium at the "
          f"screen's scale factor: all its processes, over {count} ticks of the page's timer; "
          f"median of {runs} periods a screen, screens in turn, (spread); each screen / the "
          f"first")
    names = list(next(iter(figures.values())))
    print(f"{'example':<12}" + "".join(f" {name:>23}" for name in names) +
          "".join(f" {name[:14] + '/' + names[0][:4]:>19}" for name in names[1:]) +
          f" {'load':>5}")
    for example, by_screen in figures.items():
        medians = {name: summary([v["ms"] for v in by_screen[name]]) for name in names}
        load = summary([v["load"] for name in names for v in by_screen[name]])[0]
        # The ratio's own spread: from the periods taken side by side in each run.
        ratios = [[b["ms"] / a["ms"] for a, b in zip(by_screen[names[0]], by_screen[name])]
                  for name in names[1:]]
        print(f"{example:<12}" +
              "".join(f" {m:>13.2f} ms ({spread:>3.0f}%)" for m, spread in medians.values()) +
              "".join(f" {medians[name][0] / medians[names[0]][0]:>10.2f} ({summary(r)[1]:>3.0f}%)"
                      for name, r in zip(names[1:], ratios)) +
              f" {load:>5.1f}")
    print("\nwhere it goes: ms per tick, medians; processes by kind (renderer: the page's "
          "script, the module and WebGL's calls; gpu-process: SwiftShader drawing and the "
          "compositor), the renderer's main thread by job, and the pixels one frame covers "
          "(not the ground) of its canvas")
    kinds = sorted({kind for by_screen in figures.values() for periods in by_screen.values()
                    for period in periods for kind in period["kinds"]})
    print(f"{'example':<12} {'screen':<24} {'canvas':>12}" +
          "".join(f" {kind[:11]:>11}" for kind in kinds) +
          "".join(f" {name.replace('Duration', '')[:11]:>11}" for name in MAIN_THREAD_METRICS) +
          f" {'covered px':>18}")
    for example, by_screen in figures.items():
        for name in names:
            periods = by_screen[name]
            covered = [p["covered"] for p in periods if p["covered"]]
            covered_text = (f"{statistics.median(c[0] for c in covered) / 1000:.0f} k "
                            f"({100 * statistics.median(c[0] / c[1] for c in covered):.1f}%)"
                            if covered else "-")
            print(f"{example:<12} {name:<24} {periods[0]['canvas']:>12}" +
                  "".join(f" {statistics.median(p['kinds'].get(kind, 0.0) for p in periods):>11.2f}"
                          for kind in kinds) +
                  "".join(f" {statistics.median(p['thread'][metric] for p in periods):>11.2f}"
                          for metric in MAIN_THREAD_METRICS) +
                  f" {covered_text:>18}")
    print("screens: " + "; ".join(
        f"{name} {SCREENS[name][0]} x {SCREENS[name][1]} CSS px at {SCREENS[name][2]:g}"
        f"{', touch' if SCREENS[name][3] else ''}"
        f"{f', page told ratio {SCREENS[name][4]:g}' if SCREENS[name][4] else ''}"
        for name in names))


def first_frame(driver, url):
    load(driver, url)
    shown = wait_for(driver, "window.funkFirstFrame || null")
    return {"ms": shown, "load": load_average()}


def loaded_files(driver):
    """The page and every resource it fetched, as paths below the served folder."""
    urls = driver.execute_script(
        "return performance.getEntriesByType('navigation').concat("
        "performance.getEntriesByType('resource')).map(e => [e.name, e.encodedBodySize])")
    return [(urllib.parse.urlparse(url).path.lstrip("/") or "index.html", size)
            for url, size in urls]


# ---- the desktop's figures ------------------------------------------------------------------

def desktop_ticks(bench):
    """One period per side of the desktop benchmark's 10 Hz tick: processor ms per tick."""
    output = subprocess.run([bench, "--runs", "1", "--frames", "1", "--sim-runs", "1",
                             "--tick-runs", "1"], check=True, capture_output=True,
                            text=True).stdout
    size = re.search(r"scene window (\d+) x (\d+) px", output)
    rows = {}
    table = output.split("processor time per second while the 10 Hz tick draws", 1)[1]
    for line in table.splitlines():
        match = re.match(r"(.+?)\s+([\d.]+) ms\s+([\d.]+) ms", line)
        if match:
            # The desktop reports per second at 10 ticks a second.
            rows[match.group(1)] = (float(match.group(2)) / 10, float(match.group(3)) / 10)
    return (int(size.group(1)), int(size.group(2))), rows, load_average()


# ---- the report -----------------------------------------------------------------------------

def figure(values, unit="ms", digits=1):
    median, spread = summary([v["ms"] for v in values])
    return f"{median:.{digits}f} {unit}", f"{spread:.0f}%", f"{summary([v['load'] for v in values])[0]:.1f}"


def print_first_frames(frames, loads):
    print(f"\ntime from navigation start to the first frame drawn (the animation frame after "
          f"its draw calls); median of {loads} loads each, alternating, no HTTP cache")
    print(f"{'page':<40} {'median':>10} {'spread':>7} {'load':>5}  goal <= 1 s")
    for page, values in frames.items():
        median, spread, load = figure(values, digits=0)
        met = summary([v["ms"] for v in values])[0] <= FIRST_FRAME_GOAL_MS
        print(f"{page:<40} {median:>10} {spread:>7} {load:>5}  {'met' if met else 'NOT MET'}")


def print_bytes(page, files, folder):
    print(f"\nbytes {page} loads (bodies; served raw here: encoded size as fetched)")
    header = f"{'file':<28} {'fetched':>10} {'raw':>10} {'gzip -9':>10}"
    print(header + (f" {'brotli 11':>10}" if brotli else ""))
    totals = [0, 0, 0, 0]
    for path, fetched in files:
        with open(os.path.join(folder, path), "rb") as f:
            data = f.read()
        sizes = [fetched, len(data), len(gzip.compress(data, 9, mtime=0)),
                 len(brotli.compress(data, quality=11)) if brotli else 0]
        totals = [t + s for t, s in zip(totals, sizes)]
        line = f"{path:<28} {sizes[0]:>10} {sizes[1]:>10} {sizes[2]:>10}"
        print(line + (f" {sizes[3]:>10}" if brotli else ""))
    line = f"{'total':<28} {totals[0]:>10} {totals[1]:>10} {totals[2]:>10}"
    print(line + (f" {totals[3]:>10}" if brotli else ""))
    met = totals[2] < COMPRESSED_GOAL_BYTES
    print(f"goal < {COMPRESSED_GOAL_BYTES} bytes compressed: {'met' if met else 'NOT MET'} "
          f"with gzip -9 ({totals[2] / 1024:.0f} KB)")


def print_ticks(ticks, clear_only, desktop, captured, runs, count):
    sides = list(next(iter(ticks.values())))
    print(f"\nprocessor time per 100 ms tick in Chromium: all its processes, user + system from "
          f"/proc, over {count} ticks of the page's timer; median of {runs} periods a side, "
          f"sides in turn, (spread); the goal, at most {TICK_RATIO_GOAL}x the bare page, is "
          f"judged on the {sides[0]}")
    print(f"{'example':<12} {'drawn':>18}" + "".join(f" {side:>17}" for side in sides) +
          "".join(f" {side + '/bare':>11}" for side in sides[:-1]) +
          f" {'goal':>7} {'above clear':>11} {'ticks/s':>14} {'load':>5}")
    clear = summary([v["ms"] for v in clear_only])
    for name, _, _, _ in EXAMPLES:
        medians = {side: summary([v["ms"] for v in ticks[name][side]]) for side in sides}
        bare = medians["bare"][0]
        line = f"{name:<12} {captured[name]['drawn']:>18}"
        line += "".join(f" {m:>7.2f} ms ({spread:>3.0f}%)" for m, spread in medians.values())
        line += "".join(f" {medians[side][0] / bare:>11.2f}" for side in sides[:-1])
        judged = medians[sides[0]][0] / bare
        line += f" {'met' if judged <= TICK_RATIO_GOAL else 'NOT MET':>7}"
        above = "/".join(f"{(medians[side][0] - clear[0]) / (bare - clear[0]):.2f}"
                         for side in sides[:-1]) if bare > clear[0] else "-"
        rates = "/".join(f"{summary([v['rate'] for v in ticks[name][side]])[0]:.1f}"
                         for side in sides)
        load = summary([v["load"] for side in sides for v in ticks[name][side]])[0]
        print(line + f" {above:>11} {rates:>14} {load:>5.1f}")
    clear_load = summary([v["load"] for v in clear_only])[0]
    print(f"{'clear only':<12} {'nothing (bare)':>18}" + " " * 18 * (len(sides) - 1) +
          f" {clear[0]:>7.2f} ms ({clear[1]:>3.0f}%)" + " " * (12 * (len(sides) - 1) + 8) +
          f" {'':>11} {'':>14} {clear_load:>5.1f}")
    print("above clear: what each side spends above a tick that only clears, over what the "
          "bare page spends above it")
    if not desktop:
        return
    print("\nthe same frames of the desktop program under llvmpipe: its benchmark's process "
          "(Mesa's threads included) at its 10 Hz tick, ms per second / 10; median of one "
          "period a side in each run, (spread)")
    print(f"{'example':<12} {'program':>15} {'bare OpenGL':>15} {'ratio':>6} "
          f"{sides[0] + '/desktop':>14} {'load':>5}")
    for name, row, _, _ in EXAMPLES:
        periods = desktop["rows"].get(row, [])
        if not periods:
            continue
        program = summary([p for p, _ in periods])
        bare = summary([b for _, b in periods])
        browser = summary([v["ms"] for v in ticks[name][sides[0]]])[0]
        print(f"{name:<12} {program[0]:>7.2f} ms ({program[1]:>3.0f}%) "
              f"{bare[0]:>7.2f} ms ({bare[1]:>3.0f}%) {program[0] / bare[0]:>6.2f} "
              f"{browser / program[0]:>14.1f} {summary(desktop['loads'])[0]:>5.1f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site", help="the built page: BUILD/site of scripts/build-web.sh")
    parser.add_argument("--desktop-bench", help="the desktop's funkenreigen_bench, run on this "
                        "display for its tick figures (left out without it)")
    parser.add_argument("--runs", type=int, default=3, help="tick periods a side (3)")
    parser.add_argument("--ticks", type=int, default=100, help="ticks a period (100)")
    parser.add_argument("--loads", type=int, default=7, help="page loads a side (7)")
    parser.add_argument("--width", type=int, default=1920,
                        help="viewport without the desktop benchmark (1920)")
    parser.add_argument("--height", type=int, default=1050,
                        help="viewport without the desktop benchmark (1050)")
    parser.add_argument("--screens-only", action="store_true",
                        help="only the page's ticks on a desktop window against a phone")
    parser.add_argument("--screens", default=",".join(DEFAULT_SCREENS),
                        help="the screens measured side by side, the first the one the others "
                        f"are divided by, of {', '.join(SCREENS)} ({','.join(DEFAULT_SCREENS)})")
    parser.add_argument("--follow-only", action="store_true",
                        help="only the page's ticks with a particle followed against without, "
                        "and the bytes it loads")
    parser.add_argument("--follow-pairs", type=int, default=16,
                        help="pairs of periods, followed and without, on one load of the page "
                        "per example (16)")
    parser.add_argument("--follow-ticks", type=int, default=40,
                        help="ticks in each of those periods (40)")
    options = parser.parse_args()
    screens = options.screens.split(",")
    unknown = [name for name in screens if name not in SCREENS]
    if unknown or len(screens) < 2:
        parser.error(f"--screens: two or more of {', '.join(SCREENS)}, not {options.screens}")
    started = time.monotonic()
    if options.screens_only:
        with serve(options.site) as base_url:
            print_screen_ticks(screen_ticks(base_url, options.runs, options.ticks, screens),
                               options.runs, options.ticks)
        print(f"\nwhole run: {time.monotonic() - started:.0f} s")
        return

    if options.follow_only:
        with serve(options.site) as base_url:
            figures, files = follow_ticks(base_url, options.runs, options.ticks, options.width,
                                          options.height)
            alternating = follow_alternating(base_url, options.follow_pairs,
                                             options.follow_ticks, options.width, options.height)
        print_follow_ticks(figures, options.runs, options.ticks)
        print_follow_alternating(alternating, options.follow_pairs, options.follow_ticks)
        print_bytes("the page (index.html)", files, options.site)
        print(f"\nwhole run: {time.monotonic() - started:.0f} s")
        return

    desktop = {"rows": {}, "loads": []}

    def run_desktop():
        scene, rows, load = desktop_ticks(options.desktop_bench)
        for name, pair in rows.items():
            desktop["rows"].setdefault(name, []).append(pair)
        desktop["loads"].append(load)
        return scene

    size = (options.width, options.height)
    if options.desktop_bench:
        # The first run also tells the desktop's scene size, which Chromium's viewport takes.
        size = run_desktop()

    folder = tempfile.mkdtemp(prefix="funk-bench-web-")
    try:
        shutil.copytree(options.site, folder, dirs_exist_ok=True)
        for page in ("harness.html", "bare.html"):
            shutil.copy(os.path.join(HERE, page), folder)
        real_page = os.path.isfile(os.path.join(folder, "index.html"))
        with serve(folder) as base_url, chromium(width=size[0], height=size[1]) as driver:
            browser_pid = driver.service.process.pid
            version = driver.capabilities.get("browserVersion", "?")
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            captured = capture_frames(driver, base_url, folder)

            # Sides in turn, the first side moving on from example to example and run to run.
            ticks_script = injected(driver, "tick_counter.js")
            ticks = {}
            clear_only = []
            clear_at = (base_url + "bare.html", "funkBench.start();")
            for run in range(options.runs):
                if run > 0 and options.desktop_bench:
                    run_desktop()
                if run % 2 == 0:
                    clear_only.append(tick_cpu(driver, *clear_at, options.ticks, browser_pid))
                for turn, example in enumerate(EXAMPLES):
                    sides = list(sides_of(example, base_url, captured, real_page).items())
                    shift = (run + turn) % len(sides)
                    for side, (url, setup) in sides[shift:] + sides[:shift]:
                        ticks.setdefault(example[0], {s: [] for s, _ in sides})[side].append(
                            tick_cpu(driver, url, setup, options.ticks, browser_pid))
                if run % 2 == 1:
                    clear_only.append(tick_cpu(driver, *clear_at, options.ticks, browser_pid))
            withdrawn(driver, ticks_script)

            first_frame_script = injected(driver, "first_frame.js")
            pages = {"harness page (the module alone)": base_url + "harness.html"}
            if real_page:
                pages = {"the page (index.html)": base_url + "index.html", **pages}
            pages["bare page (" + EXAMPLES[0][0] + ", fetched as JSON)"] = (
                base_url + f"bare.html?capture={captured[EXAMPLES[0][0]]['file']}")
            frames = {page: [] for page in pages}
            loaded = {}
            for turn in range(options.loads):
                order = list(pages.items())
                if turn % 2:
                    order.reverse()
                for page, url in order:
                    frames[page].append(first_frame(driver, url))
                    loaded.setdefault(page, loaded_files(driver))
            withdrawn(driver, first_frame_script)

        print("Funkenreigen in the browser: Chromium %s, WebGL 2 on SwiftShader, viewport "
              "%d x %d CSS px at scale 1, seed %d" % (version, size[0], size[1], SEED))
        print("load average (1 min) beside each figure: the median over the periods or "
              "loads behind it; %d cores" % len(os.sched_getaffinity(0)))
        print_first_frames(frames, options.loads)
        for page in pages:
            if not page.startswith("bare"):
                print_bytes(page, loaded[page], folder)
        print_ticks(ticks, clear_only, desktop if options.desktop_bench else None, captured,
                    options.runs, options.ticks)
        if real_page:
            with serve(folder) as base_url:
                print_screen_ticks(screen_ticks(base_url, options.runs, options.ticks, screens),
                                   options.runs, options.ticks)
                followed, _ = follow_ticks(base_url, options.runs, options.ticks, *size)
                print_follow_ticks(followed, options.runs, options.ticks)
                print_follow_alternating(
                    follow_alternating(base_url, options.follow_pairs, options.follow_ticks,
                                       *size), options.follow_pairs, options.follow_ticks)
        canvases = {side: periods[0]["canvas"] for side, periods in ticks[EXAMPLES[0][0]].items()}
        print("canvas (device px): " + ", ".join(f"{side} {c}" for side, c in canvases.items()))
        if options.desktop_bench:
            print(f"desktop scene window {size[0]} x {size[1]} px, Chromium's viewport; "
                  f"the desktop periods' load: "
                  f"{', '.join(f'{v:.1f}' for v in desktop['loads'])}")
        if not real_page:
            print("\nno index.html in the site: first frame, bytes and ticks are the harness "
                  "page's alone, not the real page's")
        print(f"\nwhole run: {time.monotonic() - started:.0f} s")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
