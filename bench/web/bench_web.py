#!/usr/bin/python3
"""Benchmark, not a test: the browser edition in Debian's Chromium (WebGL on SwiftShader),
side by side with a bare WebGL 2 page and with the desktop program under llvmpipe.

    /usr/bin/python3 bench/web/bench_web.py SITE [--desktop-bench PATH] [--runs N] [--ticks N]
                                                 [--loads N] [--screens-only]
                                                 [--screens NAME,NAME...] [--follow-only]
                                                 [--follow-pairs N] [--follow-ticks N]
                                                 [--without-recorder SITE] [--recorder-only]
                                                 [--recorder-pairs N] [--recorder-ticks N]
                                                 [--step-rounds N] [--steps-against OTHER]
                                                 [--replay-only] [--replay-repeats N]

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
- with --without-recorder (the page built by scripts/build-web.sh DIR -DFUNK_CALL_RECORDER=OFF),
  what the frame's call recorder costs: closed, the real page's tick against that page's, side
  by side (all processes per tick of the timer, and the module's own time per tick read on the
  page, the pairs' ratio with its interval of confidence); open, for each example and the
  9999-spark frame, a step's picture against one frame of the same page, and the opening
  (--recorder-only: this alone); with --steps-against OTHER (another build of the page, e.g.
  from before a change), the open figures alone, OTHER's and SITE's, their loads in turn.
- the step back's cost: the wall time the page takes to show a tick 200 and 1,000 ticks back
  (replayed from the start without drawing), for each example (--replay-only: this alone).

Processor time is read from each process's CPU-time clock, to the nanosecond.

Sides take turns within each run; the goals (first frame within 1 s, under 500 KB compressed,
each tick at most 1.5 x the bare page) are reported as met or not, never enforced.

Each benchmark is a module beside this one, which runs them in turn: first_frame_bench,
page_bytes_bench, tick_bench (the desktop's figures with it), screen_bench, follow_bench,
recorder_bench and replay_bench.
They share page_driving (the examples, loading a page, the ticks' processor time),
process_time (Chromium's processes and threads in /proc) and run_statistics.
"""

import argparse
import os
import shutil
import tempfile
import time

from first_frame_bench import first_frames, print_first_frames
from follow_bench import (follow_alternating, follow_ticks, print_follow_alternating,
                          print_follow_ticks)
from page_bytes_bench import print_bytes
from page_driving import EXAMPLES, HERE, SEED, chromium, serve
from recorder_bench import recorder_costs, steps_against
from replay_bench import print_replay_costs, replay_costs
from screen_bench import DEFAULT_SCREENS, SCREENS, print_screen_ticks, screen_ticks
from tick_bench import capture_frames, desktop_ticks, example_ticks, print_ticks


def uncached_and_named(driver, options):
    """Chromium loading every file afresh, and the line naming it and the run."""
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    print(f"Chromium {driver.capabilities.get('browserVersion', '?')}, WebGL 2 on "
          f"SwiftShader, viewport {options.width} x {options.height} CSS px at scale 1, "
          f"seed {SEED}; {len(os.sched_getaffinity(0))} cores")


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
    parser.add_argument("--without-recorder", metavar="SITE",
                        help="the page built without the frame's call recorder, measured "
                        "against SITE's (left out without it)")
    parser.add_argument("--recorder-only", action="store_true",
                        help="only what the call recorder costs, closed and open")
    parser.add_argument("--recorder-pairs", type=int, default=8,
                        help="pairs of loads, one a side, for the module's tick (8)")
    parser.add_argument("--recorder-ticks", type=int, default=40,
                        help="ticks a load for the module's tick; frames and steps a load (40)")
    parser.add_argument("--step-rounds", type=int, default=3,
                        help="loads of each frame whose steps are timed (3)")
    parser.add_argument("--steps-against", metavar="OTHER",
                        help="only the open recorder's steps, of OTHER's page (another build) "
                        "and SITE's, their loads in turn")
    parser.add_argument("--replay-only", action="store_true",
                        help="only the step back's cost, 200 and 1,000 ticks back")
    parser.add_argument("--replay-repeats", type=int, default=5,
                        help="steps back measured for each distance (5)")
    options = parser.parse_args()
    if options.recorder_only and not options.without_recorder:
        parser.error("--recorder-only needs --without-recorder SITE")
    if options.recorder_pairs < 2 or options.recorder_ticks < 2:
        parser.error("--recorder-pairs and --recorder-ticks: 2 or more, for their quartiles")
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

    if options.steps_against:
        with (serve(options.steps_against) as other_url, serve(options.site) as own_url,
              chromium(width=options.width, height=options.height) as driver):
            uncached_and_named(driver, options)
            steps_against(driver, {options.steps_against: other_url, options.site: own_url},
                          options)
        print(f"\nwhole run: {time.monotonic() - started:.0f} s")
        return

    if options.recorder_only:
        with (serve(options.site) as closed_url, serve(options.without_recorder) as without_url,
              chromium(width=options.width, height=options.height) as driver):
            uncached_and_named(driver, options)
            recorder_costs(driver, closed_url, without_url, options)
        print(f"\nwhole run: {time.monotonic() - started:.0f} s")
        return

    if options.replay_only:
        with serve(options.site) as base_url:
            print_replay_costs(replay_costs(base_url, options.replay_repeats, options.width,
                                            options.height), options.replay_repeats)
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

            ticks, clear_only = example_ticks(
                driver, base_url, captured, real_page, options.runs, options.ticks, browser_pid,
                run_desktop if options.desktop_bench else lambda: None)
            frames, loaded = first_frames(driver, base_url, captured, real_page, options.loads)

        print("Funkenreigen in the browser: Chromium %s, WebGL 2 on SwiftShader, viewport "
              "%d x %d CSS px at scale 1, seed %d" % (version, size[0], size[1], SEED))
        print("load average (1 min) beside each figure: the median over the periods or "
              "loads behind it; %d cores" % len(os.sched_getaffinity(0)))
        print_first_frames(frames, options.loads)
        for page in frames:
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
            if options.without_recorder:
                with (serve(folder) as closed_url,
                      serve(options.without_recorder) as without_url,
                      chromium(width=size[0], height=size[1]) as driver):
                    driver.execute_cdp_cmd("Network.enable", {})
                    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
                    recorder_costs(driver, closed_url, without_url, options)
                print_replay_costs(replay_costs(base_url, options.replay_repeats, *size),
                                   options.replay_repeats)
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
