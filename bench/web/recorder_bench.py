"""What the frame's call recorder costs. Closed: the real page's tick against the same page built
without the recorder (scripts/build-web.sh DIR -DFUNK_CALL_RECORDER=OFF: the layer's entry
points and the drawing code's marks not compiled), side by side in one run, as the processor
time of all Chromium's processes per tick of the page's timer and as the module's own time for a
tick, read on the page. Open: each step's picture against one frame of the same example on the
same page, and the time the calls take to open."""
import statistics
import time

from page_driving import EXAMPLES, SEED, SETTLE_TICKS, injected, load, running, ticks_in_turn
from process_time import cpu_by_kind_between, tree_cpu
from run_statistics import load_average, median_bounds, print_in_turn, quartiles

# One pixel read back after the work timed: WebGL answers only once every call before it is
# done, so the time holds the picture drawn, not only the calls queued.
DRAWN = """
const scene = document.getElementById('scene');
const gl = scene.getContext('webgl2');
gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
"""

# The module's time for one tick of the timer (the simulation and its frame drawn), ms, on the
# page with its timer stopped: the mean of `arguments[0]` ticks timed together (the page's clock
# is coarsened to a tenth of a millisecond), each drawn to the end.
MODULE_TICKS = f"""
const start = performance.now();
for (let i = 0; i < arguments[0]; ++i) {{
  funkenreigen.tick(1);
  {DRAWN}
}}
return (performance.now() - start) / arguments[0];
"""

# One frame of the example as an expose draws it, with the calls closed, ms each.
FRAMES = f"""
const times = [];
for (let i = 0; i < arguments[0]; ++i) {{
  const start = performance.now();
  funkenreigen.paint();
  {DRAWN}
  times.push(performance.now() - start);
}}
return times;
"""

# The calls opened (the frame recorded, its list and state shown), ms, and the count of calls.
OPEN = f"""
const start = performance.now();
document.getElementById('CallsToggle').click();
document.body.offsetHeight;
{DRAWN}
return [performance.now() - start, Number(document.getElementById('CallsSlider').max)];
"""

# Steps by one call back and forth at the frame's end, each drawing the picture after all calls
# but one or all (a cut replays the frame from its start: the end is the dearest place), with
# the list, the words and the state shown and laid out: ms each.
STEPS = f"""
const times = [];
for (let i = 0; i < arguments[0]; ++i) {{
  const direction = i % 2 ? 'forward' : 'back';
  const start = performance.now();
  document.querySelector(`#CallsPanel button[data-unit=call][data-direction=${{direction}}]`)
      .click();
  document.body.offsetHeight;
  {DRAWN}
  times.push(performance.now() - start);
}}
return times;
"""

# The two cuts a step makes, timed apart at the frame's last call but one, ms each: the state in
# force read (the frame replayed drawing nothing) and the picture drawn.
CUTS = f"""
const done = arguments[arguments.length - 1];
import('./page/calls.js').then((calls) => {{
  const last = Number(document.getElementById('CallsSlider').max) - 1;
  const timed = (cut) => {{
    const times = [];
    for (let i = 0; i < arguments[0]; ++i) {{
      const start = performance.now();
      cut(last);
      {DRAWN}
      times.push(performance.now() - start);
    }}
    return times;
  }};
  done([timed(calls.stateAtCall), timed(calls.drawToCall)]);
}}, (error) => done(String(error)));
"""

# The frames the steps are measured in, by the page's address: each example, and the fireworks'
# 9999 sparks, whose frame makes the most calls.
STEP_CASES = [
    ("fountain", "example=fountain:50"),
    ("flame", "example=fire:40"),
    ("fireworks", "example=fireworks:12"),
    ("9999 sparks", "example=fireworks:10&spark-count=9999"),
]


def module_ticks(sides, pairs, count, driver):
    """The module's time per tick on the page, timer stopped: for each example `pairs` pairs of
    loads, one a side, the pair's order turning; each load's mean of `count` ticks.
    {example: [{side: {"ms", "load"}}]}."""
    figures = {}
    for turn, (example, _, _, page_steps) in enumerate(EXAMPLES):
        taken = []
        for pair in range(pairs):
            order = list(sides.items())
            if (pair + turn) % 2:
                order.reverse()
            periods = {}
            for side, base_url in order:
                load(driver, base_url + f"index.html?seed={SEED}&timer=off")
                running(driver)
                driver.execute_script(f"{page_steps} funkenreigen.tick({SETTLE_TICKS});")
                periods[side] = {"ms": driver.execute_script(MODULE_TICKS, count),
                                 "load": load_average()}
            taken.append(periods)
        figures[example] = taken
    return figures


def timed_with_processes(driver, browser_pid, script, count):
    """The script's own times, and the processor time of all Chromium's processes while it ran,
    ms for each of its `count` repetitions."""
    start = tree_cpu(browser_pid)
    times = driver.execute_script(script, count)
    spent = sum(cpu_by_kind_between(start, tree_cpu(browser_pid)).values())
    return times, spent / count


def new_step_figures():
    return {"frames": [], "opening": [], "steps": [], "state": [], "drawing": [],
            "frame cpu": [], "step cpu": [], "calls": None, "loads": []}


def time_steps_on_one_load(base_url, name, query, count, driver, browser_pid, taken):
    """One load of the real page at the case, its timer stopped: `count` frames with the calls
    closed, the opening, `count` steps and each cut `count` times, added to `taken`."""
    load(driver, base_url + f"index.html?seed={SEED}&timer=off&{query}")
    running(driver)
    times, cpu = timed_with_processes(driver, browser_pid, FRAMES, count)
    taken["frames"] += times
    taken["frame cpu"].append(cpu)
    opening, calls = driver.execute_script(OPEN)
    if not calls:
        raise RuntimeError(f"{name}: the calls did not open")
    taken["opening"].append(opening)
    taken["calls"] = calls
    times, cpu = timed_with_processes(driver, browser_pid, STEPS, count)
    taken["steps"] += times
    taken["step cpu"].append(cpu)
    cuts = driver.execute_async_script(CUTS, count)
    if isinstance(cuts, str):
        raise RuntimeError(f"{name}: {cuts}")
    taken["state"] += cuts[0]
    taken["drawing"] += cuts[1]
    driver.execute_script("document.getElementById('CallsToggle').click();")
    taken["loads"].append(load_average())


def step_times(sides, rounds, count, driver, browser_pid):
    """For each of STEP_CASES and each side ({side: base url}, builds of the page), `rounds`
    loads a side, the sides in turn and their order turning, each timing `count` frames with
    the calls closed, the opening and `count` steps, with the processor time of all processes
    for a frame and a step: {side: {case: {"frames", "opening", "steps", "state", "drawing",
    "frame cpu", "step cpu": [ms], "calls", "loads"}}}."""
    figures = {side: {} for side in sides}
    for name, query in STEP_CASES:
        for side in sides:
            figures[side][name] = new_step_figures()
        for turn in range(rounds):
            order = list(sides.items())
            if turn % 2:
                order.reverse()
            for side, base_url in order:
                time_steps_on_one_load(base_url, name, query, count, driver, browser_pid,
                                       figures[side][name])
    return figures


def print_closed_ticks(figures, runs, count):
    print(f"\nthe page's processor time per 100 ms tick with the frame's calls closed, against "
          f"the same page built without the recorder: all Chromium's processes, over {count} "
          f"ticks of the page's timer; median of {runs} periods a side, sides in turn, (spread)")
    print_in_turn(figures, ("without", "closed"), ("without recorder", "closed recorder"))


def print_module_ticks(figures, pairs, count):
    print(f"\nthe module's time for one tick on the page (the simulation and its frame drawn, "
          f"one pixel read back), timer stopped: {pairs} pairs of loads a side, each load's "
          f"mean of {count} ticks; each side's median [quartiles] (min to max), closed / "
          f"without: the median of the pairs' ratios, where it lies with 90 % confidence "
          f"(the sign test's interval), and the load")
    print(f"{'example':<12} {'without recorder':>30} {'closed recorder':>30} {'ratio':>6} "
          f"{'median 90%':>13} {'load':>5}")
    for example, taken in figures.items():
        line = f"{example:<12}"
        for side in ("without", "closed"):
            median, q1, q3, low, high = quartiles([p[side]["ms"] for p in taken])
            line += f" {median:>6.2f} [{q1:.2f}-{q3:.2f}] ({low:.2f}-{high:.2f})".rjust(31)
        ratios = [p["closed"]["ms"] / p["without"]["ms"] for p in taken]
        low, high = median_bounds(ratios)
        load = statistics.median(p[side]["load"] for p in taken for side in p)
        print(line + f" {statistics.median(ratios):>6.3f} {f'{low:.3f}-{high:.3f}':>13} "
              f"{load:>5.1f}")


def print_step_times(figures, rounds, count, side=None):
    if side:
        print(f"\n{side}:", end="")
    print(f"\nthe frame's calls open: one frame of the example with the calls closed, the calls "
          f"opened, and a step by one call at the frame's end (the picture after all calls but "
          f"one, or all, the list, words and state shown and laid out), each with one pixel "
          f"read back; {rounds} loads of {count} frames and {count} steps; ms on the page's "
          f"clock, median [quartiles] (max); the goal: every step's picture within the frame's "
          f"median. Then the step's two cuts apart, medians: the state read (nothing drawn) and "
          f"the picture; and the processor time of all Chromium's processes for a frame and a "
          f"step, the median of the loads")
    print(f"{'frame':<12} {'calls':>6} {'frame':>25} {'opening':>8} {'step':>25} "
          f"{'step/frame':>10} {'goal':>11} {'state':>6} {'picture':>7} {'frame cpu':>9} "
          f"{'step cpu':>8} {'load':>5}")
    for name, taken in figures.items():
        frame, f1, f3, _, fmax = quartiles(taken["frames"])
        step, s1, s3, _, smax = quartiles(taken["steps"])
        goal = ("met" if smax <= frame else "median met" if step <= frame else "NOT MET")
        print(f"{name:<12} {taken['calls']:>6} "
              f"{f'{frame:.2f} [{f1:.2f}-{f3:.2f}] ({fmax:.1f})':>25} "
              f"{statistics.median(taken['opening']):>8.1f} "
              f"{f'{step:.2f} [{s1:.2f}-{s3:.2f}] ({smax:.1f})':>25} {step / frame:>10.3f} "
              f"{goal:>11} {statistics.median(taken['state']):>6.2f} "
              f"{statistics.median(taken['drawing']):>7.2f} "
              f"{statistics.median(taken['frame cpu']):>9.2f} "
              f"{statistics.median(taken['step cpu']):>8.2f} "
              f"{statistics.median(taken['loads']):>5.1f}")


def recorder_costs(driver, closed_url, without_url, options):
    """Every figure of this benchmark, printed, on one Chromium: the page with the recorder at
    `closed_url`, the page built without it at `without_url`."""
    started = time.monotonic()
    injected(driver, "tick_counter.js")
    sides = {"without": without_url, "closed": closed_url}
    browser_pid = driver.service.process.pid
    ticks = ticks_in_turn(driver, {side: (url + f"index.html?seed={SEED}", "")
                                   for side, url in sides.items()},
                          options.runs, options.ticks, browser_pid)
    module = module_ticks(sides, options.recorder_pairs, options.recorder_ticks, driver)
    steps = step_times({"closed": closed_url}, options.step_rounds, options.recorder_ticks,
                       driver, browser_pid)
    print_closed_ticks(ticks, options.runs, options.ticks)
    print_module_ticks(module, options.recorder_pairs, options.recorder_ticks)
    print_step_times(steps["closed"], options.step_rounds, options.recorder_ticks)
    print(f"(the recorder's figures took {time.monotonic() - started:.0f} s)")


def steps_against(driver, urls, options):
    """The open recorder's figures alone, for two builds of the page ({name: base url}, e.g.
    before and after a change), their loads in turn in one Chromium, printed a build each."""
    started = time.monotonic()
    steps = step_times(urls, options.step_rounds, options.recorder_ticks, driver,
                       driver.service.process.pid)
    for side, figures in steps.items():
        print_step_times(figures, options.step_rounds, options.recorder_ticks, side)
    print(f"(the steps' figures took {time.monotonic() - started:.0f} s)")
