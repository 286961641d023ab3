"""The real page's tick with a particle followed (its mark, its trail and the record panel
filled each tick) against the same page's tick without: on fresh loads side by side, then with
following switched on and off in turn on one load of the page per example."""
import statistics

from page_bytes_bench import loaded_files
from page_driving import (EXAMPLES, MAIN_THREAD_METRICS, SEED, SETTLE_TICKS, chromium, injected,
                          load, measured_ticks, running, ticks_in_turn)
from run_statistics import median_bounds, print_in_turn, quartiles

FOLLOW_RATIO_GOAL = 1.05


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
    with chromium(width=width, height=height) as driver:
        driver.execute_cdp_cmd("Network.enable", {})
        driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        injected(driver, "tick_counter.js")
        browser_pid = driver.service.process.pid
        url = base_url + f"index.html?seed={SEED}"
        figures = ticks_in_turn(driver, {"page": (url, ""), "followed": (url, FOLLOW)}, runs,
                                count, browser_pid, where=True)
        load(driver, url)
        running(driver)
        files = loaded_files(driver)
    return figures, files


def print_follow_ticks(figures, runs, count):
    print(f"\nthe page's processor time per 100 ms tick with a particle followed (mark, trail, "
          f"record panel) and without: all Chromium's processes, over {count} ticks of the "
          f"page's timer; median of {runs} periods a side, sides in turn, (spread)")
    print_in_turn(figures, ("page", "followed"), ("without", "followed"), FOLLOW_RATIO_GOAL)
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
