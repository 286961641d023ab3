"""The real page's tick on a desktop window against a phone and other screens, each in a
Chromium started at the screen's scale factor, and where each tick's time goes."""
import contextlib
import statistics

from page_driving import (EXAMPLES, MAIN_THREAD_METRICS, SEED, SETTLE_TICKS, chromium, injected,
                          tick_cpu)
from run_statistics import summary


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
