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
