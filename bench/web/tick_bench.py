"""The processor time of each 100 ms tick for each example: on the real page, on the harness
(the module alone), on a bare WebGL page drawing the same frame's primitives from one buffer
and on a bare page that only clears, beside the desktop benchmark's figures at its 10 Hz tick."""
import json
import os
import re
import subprocess

from page_driving import (EXAMPLES, SEED, SETTLE_TICKS, injected, load, running, tick_cpu,
                          withdrawn)
from run_statistics import load_average, summary

TICK_RATIO_GOAL = 1.5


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


def example_ticks(driver, base_url, captured, real_page, runs, count, browser_pid, between_runs):
    """Each example's processor time per tick on each of its sides, and a bare page's that only
    clears, taken before the examples in every other run and after them in the rest:
    {example: {side: [period]}}, [period]. between_runs() is called before every run but the
    first."""
    # Sides in turn, the first side moving on from example to example and run to run.
    ticks_script = injected(driver, "tick_counter.js")
    ticks = {}
    clear_only = []
    clear_at = (base_url + "bare.html", "funkBench.start();")
    for run in range(runs):
        if run > 0:
            between_runs()
        if run % 2 == 0:
            clear_only.append(tick_cpu(driver, *clear_at, count, browser_pid))
        for turn, example in enumerate(EXAMPLES):
            sides = list(sides_of(example, base_url, captured, real_page).items())
            shift = (run + turn) % len(sides)
            for side, (url, setup) in sides[shift:] + sides[:shift]:
                ticks.setdefault(example[0], {s: [] for s, _ in sides})[side].append(
                    tick_cpu(driver, url, setup, count, browser_pid))
        if run % 2 == 1:
            clear_only.append(tick_cpu(driver, *clear_at, count, browser_pid))
    withdrawn(driver, ticks_script)
    return ticks, clear_only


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
