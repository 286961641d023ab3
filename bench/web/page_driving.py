"""Driving the pages the browser benchmarks measure: the examples and how each page reaches
them, loading and awaiting a page, scripts handed to Chromium for every new document, and the
processor time of the page's ticks."""
import os
import sys
import time

from process_time import by_thread_name_between, cpu_by_kind_between, threads_of, tree_cpu
from run_statistics import load_average

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "browser"))
from chromium import chromium, serve  # noqa: E402,F401  (the benchmarks open both from here)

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


def ticks_in_turn(driver, sides, runs, count, browser_pid, where=False):
    """The real page's processor time per tick of its timer (tick_cpu) for each example on each
    side, the sides' order turning from period to period, so that a drift in the machine's load
    falls on both alike: sides {side: (url, script run once the example is reached)};
    {example: {side: [period]}}."""
    figures = {name: {side: [] for side in sides} for name, *_ in EXAMPLES}
    for run in range(runs):
        for turn, (example, _, _, page_steps) in enumerate(EXAMPLES):
            order = list(sides.items())
            if (run + turn) % 2:
                order.reverse()
            for side, (url, setup) in order:
                figures[example][side].append(tick_cpu(
                    driver, url, f"{page_steps} funkenreigen.tick({SETTLE_TICKS}); {setup}",
                    count, browser_pid, where))
    return figures
