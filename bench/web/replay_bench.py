"""The step back's cost in the real page: the wall time the page takes to show the frame of a tick
200 and 1,000 ticks back (the module replays from the start, moving without drawing, then draws
that tick's frame), for each example, after a run with a press and a control change given
while it ran. Read in the page, around the slider's own handler, each a median with its spread
over --replay-repeats steps back; the replay's work grows with the tick shown, not with the
distance back, so both are given with the tick they land on."""
from page_driving import EXAMPLES, SEED, chromium, load, running
from run_statistics import load_average, summary

BACK = (200, 1000)
# The run stepped back in: long enough that 1,000 ticks back is a tick well into it.
RUN_TICKS = 1200

SLIDE_TIMED = (
    "const slider = document.getElementById('ReplaySlider');"
    "const started = performance.now();"
    "slider.value = String(arguments[0]); slider.dispatchEvent(new Event('input'));"
    "window.funkenreigen.readFrame();"
    "return performance.now() - started;")


def replay_costs(base_url, repeats, width, height):
    """{example: {back: (tick, [ms, ...], load)}}"""
    figures = {}
    with chromium(width=width, height=height) as driver:
        for name, _, _, page_setup in EXAMPLES:
            load(driver, f"{base_url}index.html?seed={SEED}&timer=off")
            running(driver)
            driver.execute_script(page_setup)
            driver.execute_script("window.funkenreigen.tick(arguments[0])", RUN_TICKS // 2)
            driver.execute_script(
                "const scene = document.getElementById('scene');"
                "scene.dispatchEvent(new MouseEvent('mousedown', {clientX: 200, clientY: 150,"
                "                                                 bubbles: true}));"
                "const input = document.querySelector('#SpinEdit1 input');"
                "input.value = '4'; input.dispatchEvent(new Event('input'));")
            driver.execute_script("window.funkenreigen.tick(arguments[0])",
                                  RUN_TICKS - RUN_TICKS // 2)
            rows = {}
            for back in BACK:
                tick = RUN_TICKS - back
                times = []
                for _ in range(repeats):
                    # Back at the run's end first, so that each step back replays as far.
                    driver.execute_script(SLIDE_TIMED, RUN_TICKS)
                    times.append(driver.execute_script(SLIDE_TIMED, tick))
                rows[back] = (tick, times, load_average())
            figures[name] = rows
    return figures


def print_replay_costs(figures, repeats):
    print(f"\nthe step back (the slider), wall time in the page, median of {repeats} with its "
          f"spread, after a run of {RUN_TICKS} ticks:")
    for name, rows in figures.items():
        for back, (tick, times, load) in rows.items():
            median, spread = summary(times)
            print(f"  {name:12s} {back:5d} ticks back (tick {tick:4d}): {median:8.1f} ms "
                  f"± {spread:4.0f} %   load {load:.1f}")

