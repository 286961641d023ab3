"""The statistics the browser benchmarks report: each figure's median and spread, quartiles,
the median's interval of confidence, and the machine's load when a figure was taken."""
import math
import os
import statistics


def summary(values):
    values = sorted(values)
    median = statistics.median(values)
    spread = 100.0 * (values[-1] - values[0]) / median if median > 0 else 0.0
    return median, spread


def load_average():
    return os.getloadavg()[0]


def quartiles(values):
    """Median, first and third quartile (the 25 % and 75 % points), min and max."""
    q1, median, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return median, q1, q3, min(values), max(values)


def median_bounds(values, confidence=0.9):
    """The bounds the median of what `values` sample lies within at `confidence` at least,
    whatever their distribution: the k-th smallest and k-th largest value, k the largest for
    which fewer than k of n values fall below the median with chance (1 - confidence) / 2 at
    most. (The sign test's interval: a value falls either side of the median with chance 1/2.)
    The whole range when there are too few values for it."""
    values = sorted(values)
    n = len(values)
    below, k = 0.0, 0
    while True:
        below += math.comb(n, k) / 2 ** n  # chance that exactly k values fall below
        if below > (1 - confidence) / 2 or k + 1 >= n - k:
            break
        k += 1
    k = max(k, 1)
    return values[k - 1], values[n - k]


def print_in_turn(figures, sides, labels, goal=None):
    """The rows of periods taken in turn ({example: {side: [period]}}), the first of `sides`
    against the second: each side's median (spread), their ratio and each run's, the goal the
    ratio is held to when there is one, and the load."""
    header = (f"{'example':<12} {labels[0]:>18} {labels[1]:>18} {'ratio':>6} "
              f"{'run ratios':>17}")
    if goal:
        header += f" {'goal <= ' + format(goal, 'g'):>12}"
    print(header + f" {'load':>5}")
    for example, taken in figures.items():
        first = summary([v["ms"] for v in taken[sides[0]]])
        second = summary([v["ms"] for v in taken[sides[1]]])
        ratio = second[0] / first[0]
        # Each run's two sides, taken one after the other: the ratio's own spread.
        runs = [b["ms"] / a["ms"] for a, b in zip(taken[sides[0]], taken[sides[1]])]
        load = summary([v["load"] for side in taken.values() for v in side])[0]
        line = (f"{example:<12} {first[0]:>8.2f} ms ({first[1]:>3.0f}%) "
                f"{second[0]:>8.2f} ms ({second[1]:>3.0f}%) {ratio:>6.3f} "
                f"{min(runs):>6.3f} to {max(runs):.3f}")
        if goal:
            line += f" {'met' if ratio <= goal else 'NOT MET':>12}"
        print(line + f" {load:>5.1f}")
