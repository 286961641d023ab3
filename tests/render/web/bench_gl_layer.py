#!/usr/bin/python3
"""Benchmark, not a test: 9999 sparks a frame in Debian's Chromium, through the WebGL layer
(one glBegin block each, lit) and on a bare WebGL 2 page (one buffer, one draw).

    /usr/bin/python3 tests/render/web/bench_gl_layer.py BUILD/tests/render/web

BUILD is the browser edition's build (emcmake). Prints milliseconds per frame (median and the
10th/90th percentiles of 120 frames, each finished by a one-pixel read) and draws per frame.
"""

import os
import sys
import time

# The browser tests' helpers.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "browser"))
from chromium import chromium, serve  # noqa: E402


def run(driver, url):
    driver.get(url)
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        bench = driver.execute_script("return window.bench || null")
        if bench:
            return bench
        time.sleep(0.1)
    raise RuntimeError(f"{url} reported nothing")


def main():
    folder = sys.argv[1]
    with serve(folder) as base_url, chromium(width=960, height=600) as driver:
        rows = [(name, run(driver, base_url + page))
                for name, page in (("bare WebGL 2 page", "bench_bare.html"),
                                   ("WebGL layer", "bench.html"))]
    bare = rows[0][1]["median"]
    print(f"{'9999 sparks a frame':<20} {'median ms':>10} {'p10':>7} {'p90':>7} {'draws':>6} {'x bare':>7}")
    for name, b in rows:
        if "error" in b:
            print(f"{name:<20} {b['error']}")
            continue
        print(f"{name:<20} {b['median']:>10.2f} {b['p10']:>7.2f} {b['p90']:>7.2f} "
              f"{b['draws']:>6.0f} {b['median'] / bare:>7.2f}")


if __name__ == "__main__":
    main()
