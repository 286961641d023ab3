"""The time from navigation start to the first frame drawn: the real page, the module alone in
the harness, and the bare page, loaded in turn with nothing cached."""
from page_bytes_bench import loaded_files
from page_driving import EXAMPLES, injected, load, wait_for, withdrawn
from run_statistics import load_average, summary

FIRST_FRAME_GOAL_MS = 1000.0


def first_frames(driver, base_url, captured, real_page, loads):
    """Each page's time to its first frame over `loads` loads, the pages' order turning from
    load to load, and what each page fetched on its first load: {page: [load]}, {page: files}."""
    first_frame_script = injected(driver, "first_frame.js")
    pages = {"harness page (the module alone)": base_url + "harness.html"}
    if real_page:
        pages = {"the page (index.html)": base_url + "index.html", **pages}
    pages["bare page (" + EXAMPLES[0][0] + ", fetched as JSON)"] = (
        base_url + f"bare.html?capture={captured[EXAMPLES[0][0]]['file']}")
    frames = {page: [] for page in pages}
    loaded = {}
    for turn in range(loads):
        order = list(pages.items())
        if turn % 2:
            order.reverse()
        for page, url in order:
            frames[page].append(first_frame(driver, url))
            loaded.setdefault(page, loaded_files(driver))
    withdrawn(driver, first_frame_script)
    return frames, loaded


def first_frame(driver, url):
    load(driver, url)
    shown = wait_for(driver, "window.funkFirstFrame || null")
    return {"ms": shown, "load": load_average()}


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
