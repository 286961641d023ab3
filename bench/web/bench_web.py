#!/usr/bin/python3
"""Benchmark, not a test: the browser edition in Debian's Chromium (WebGL on SwiftShader),
side by side with a bare WebGL 2 page and with the desktop program under llvmpipe.

    /usr/bin/python3 bench/web/bench_web.py SITE [--desktop-bench PATH] [--runs N] [--ticks N]
                                                 [--loads N]

SITE is the folder scripts/build-web.sh made (BUILD/site). scripts/bench.sh --web builds
everything and runs this on a display, where the desktop benchmark (PATH) can open its windows.
Reported, each figure a median with its spread ((max - min) / median) and the load average of
the minute it was taken in:

- the time from navigation start to the first frame drawn, on the real page (SITE/index.html)
  when there is one, on harness.html (the module alone) and on the bare page;
- the bytes the page and everything it loads weigh, raw as served here, after gzip -9 and
  after brotli -q 11, as a server would send them;
- the processor time each 100 ms tick costs all of Chromium's processes (user + system, from
  /proc) for the fountain, the flame and 9999 sparks, against a bare WebGL page drawing the
  primitives the same frame drew from one buffer, and against the desktop benchmark's figures
  at its 10 Hz tick, taken in the same run.

Sides alternate within each run; the goals (first frame within 1 s, under 500 KB compressed,
each tick at most 1.5 x the bare page) are reported as met or not, never enforced.
"""

import argparse
import gzip
import json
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

FIRST_FRAME_GOAL_MS = 1000.0
COMPRESSED_GOAL_BYTES = 500 * 1024
TICK_RATIO_GOAL = 1.5
SEED = 1
# Ticks at once before the clock starts, so that each system runs as it does after a while:
# the fireworks' sparks launched and dying, the fountain's drops mixed in age.
SETTLE_TICKS = 50
# Ticks on the page's own timer before the processor time is read, so that the timer and the
# compositor are in step.
WARM_TICKS = 10
PAGE_TIMEOUT_S = 60


# Each example: how the harness reaches it, and the desktop benchmark's row for the same frames.
# The fireworks follow a fountain frame, as on the desktop benchmark, so that their sparks are
# drawn unlit as they are after any other example.
EXAMPLES = [
    ("fountain", "fountain, 2000 points", "funkBench.menu(1);"),
    ("flame", "fire, 500 discs", "funkBench.menu(2);"),
    ("9999 sparks", "fireworks, 9999 sparks",
     "funkBench.menu(1); funkBench.menu(3); funkBench.sparks(9999);"),
]


def summary(values):
    values = sorted(values)
    median = statistics.median(values)
    spread = 100.0 * (values[-1] - values[0]) / median if median > 0 else 0.0
    return median, spread


def load_average():
    return os.getloadavg()[0]


# ---- processor time from /proc --------------------------------------------------------------

CLOCK_TICK_MS = 1000.0 / os.sysconf("SC_CLK_TCK")


def _stat(pid):
    with open(f"/proc/{pid}/stat") as f:
        text = f.read()
    # The name in parentheses may hold spaces; the fields after it are fixed.
    fields = text[text.rindex(")") + 2:].split()
    return int(fields[1]), (int(fields[11]) + int(fields[12])) * CLOCK_TICK_MS


def tree_cpu_ms(root):
    """User + system milliseconds of every living process below root (root itself not)."""
    processes = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                processes[int(entry)] = _stat(entry)
            except (OSError, ValueError):
                pass
    below, frontier = set(), {root}
    while frontier:
        frontier = {pid for pid, (ppid, _) in processes.items() if ppid in frontier} - below
        below |= frontier
    return sum(processes[pid][1] for pid in below)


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


def harness_ready(driver):
    bench = wait_for(driver, "window.funkBench || null")
    if "error" in bench:
        raise RuntimeError(f"{driver.current_url}: {bench['error']}")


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
    with open(os.path.join(HERE, "capture.js")) as f:
        script = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                        {"source": f.read()})
    captured = {}
    try:
        for name, _, prepare in EXAMPLES:
            load(driver, base_url + "harness.html?seed=%d" % SEED)
            harness_ready(driver)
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
        driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", script)
    return captured


def tick_cpu(driver, url, prepare, ticks, browser_pid):
    """Processor time per tick while the page's 100 ms timer ticks `ticks` times."""
    load(driver, url)
    harness_ready(driver)
    driver.execute_script(f"{prepare} funkBench.run({SETTLE_TICKS}); funkBench.start();")
    wait_for(driver, f"funkBench.ticks >= {WARM_TICKS} || null")
    cpu_start = tree_cpu_ms(browser_pid)
    ticks_start = driver.execute_script("return funkBench.ticks")
    clock_start = time.monotonic()
    time.sleep(ticks * 0.1)
    wait_for(driver, f"funkBench.ticks >= {ticks_start + ticks} || null")
    ticks_end = driver.execute_script("return funkBench.ticks")
    cpu_end = tree_cpu_ms(browser_pid)
    elapsed = time.monotonic() - clock_start
    driver.execute_script("funkBench.stop()")
    done = ticks_end - ticks_start
    return {"ms": (cpu_end - cpu_start) / done, "rate": done / elapsed, "load": load_average()}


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


def print_ticks(ticks, clear_only, desktop, desktop_size, captured, runs, count):
    print(f"\nprocessor time per 100 ms tick; Chromium: all its processes, user + system from "
          f"/proc, over {count} ticks of the page's timer, {runs} periods a side, alternating; "
          f"desktop: its benchmark's process (llvmpipe threads included) at its 10 Hz tick, "
          f"per second / 10, one period a side a run")
    print(f"{'example':<13} {'drawn':>18} {'module':>9} {'bare':>9} {'ratio':>6} "
          f"{'<=1.5x':>7} {'-clear':>6} {'desktop':>9} {'desk.bare':>9}  "
          f"{'spread mod/bare/desk':>20} {'ticks/s m/b':>11} {'load':>5}")
    clear, clear_spread = summary([v["ms"] for v in clear_only])
    for name, row_name, _ in EXAMPLES:
        module, bare = ticks[name]["module"], ticks[name]["bare"]
        m, m_spread = summary([v["ms"] for v in module])
        b, b_spread = summary([v["ms"] for v in bare])
        rate_m = summary([v["rate"] for v in module])[0]
        rate_b = summary([v["rate"] for v in bare])[0]
        load = summary([v["load"] for v in module + bare])[0]
        drawn = captured[name]["drawn"]
        desk = desktop.get(row_name, [])
        if desk:
            d, d_spread = summary([p for p, _ in desk])
            db = summary([q for _, q in desk])[0]
            desk_text = (f"{d:>6.2f} ms {db:>6.2f} ms", f"{d_spread:.0f}%")
        else:
            desk_text = (f"{'-':>9} {'-':>9}", "-")
        ratio = m / b
        above_clear = f"{(m - clear) / (b - clear):.2f}" if b > clear else "-"
        print(f"{name:<13} {drawn:>18} {m:>6.2f} ms {b:>6.2f} ms {ratio:>6.2f} "
              f"{'met' if ratio <= TICK_RATIO_GOAL else 'NOT MET':>7} {above_clear:>6} "
              f"{desk_text[0]}  "
              f"{f'{m_spread:.0f}% / {b_spread:.0f}% / {desk_text[1]}':>20} "
              f"{f'{rate_m:.1f}/{rate_b:.1f}':>11} {load:>5.1f}")
    clear_load = summary([v["load"] for v in clear_only])[0]
    print(f"{'clear only':<13} {'nothing (bare)':>18} {'':>9} {clear:>6.2f} ms "
          f"{'':>6} {'':>7} {'':>6} {'':>9} {'':>9}  {f'{clear_spread:.0f}%':>20} {'':>11} "
          f"{clear_load:>5.1f}")
    print("-clear: the ratio of what module and bare page spend above a tick that only clears")
    if desktop_size:
        print(f"desktop scene window {desktop_size[0]} x {desktop_size[1]} px, the same as "
              f"Chromium's viewport")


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
    options = parser.parse_args()
    started = time.monotonic()

    desktop = {}
    desktop_size = None
    size = (options.width, options.height)
    desktop_loads = []
    if options.desktop_bench:
        # The first run also tells the desktop's scene size, which Chromium's viewport takes.
        desktop_size, rows, load = desktop_ticks(options.desktop_bench)
        size = desktop_size
        for name, pair in rows.items():
            desktop.setdefault(name, []).append(pair)
        desktop_loads.append(load)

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

            # Sides in turn, the first side changing from round to round.
            ticks = {name: {"module": [], "bare": []} for name, _, _ in EXAMPLES}
            clear_only = []
            for run in range(options.runs):
                if run % 2 == 0:
                    clear_only.append(tick_cpu(driver, base_url + "bare.html", "",
                                               options.ticks, browser_pid))
                if run > 0 and options.desktop_bench:
                    _, rows, load = desktop_ticks(options.desktop_bench)
                    for name, pair in rows.items():
                        desktop.setdefault(name, []).append(pair)
                    desktop_loads.append(load)
                for turn, (name, _, prepare) in enumerate(EXAMPLES):
                    sides = [("module", base_url + f"harness.html?seed={SEED}", prepare),
                             ("bare", base_url + f"bare.html?capture={captured[name]['file']}",
                              "")]
                    if (run + turn) % 2:
                        sides.reverse()
                    for side, url, steps in sides:
                        ticks[name][side].append(
                            tick_cpu(driver, url, steps, options.ticks, browser_pid))
                if run % 2 == 1:
                    clear_only.append(tick_cpu(driver, base_url + "bare.html", "",
                                               options.ticks, browser_pid))

            first_frame_script = driver.execute_cdp_cmd(
                "Page.addScriptToEvaluateOnNewDocument",
                {"source": open(os.path.join(HERE, "first_frame.js")).read()})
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
            driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                   first_frame_script)

        print("Funkenreigen in the browser: Chromium %s, WebGL 2 on SwiftShader, viewport "
              "%d x %d CSS px at scale 1, seed %d" % (version, size[0], size[1], SEED))
        print("load average (1 min) beside each figure: the median over the periods or "
              "loads behind it; 2 cores, shared")
        print_first_frames(frames, options.loads)
        for page in pages:
            if not page.startswith("bare"):
                print_bytes(page, loaded[page], folder)
        print_ticks(ticks, clear_only, desktop, desktop_size, captured, options.runs,
                    options.ticks)
        if desktop_loads:
            print(f"desktop periods' load: {', '.join(f'{v:.1f}' for v in desktop_loads)}")
        if not real_page:
            print("\nno index.html in the site: first frame and bytes are the harness page's, "
                  "not the real page's")
        print(f"\nwhole run: {time.monotonic() - started:.0f} s")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
