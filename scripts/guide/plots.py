"""Draws the guide's plots (docs/guide/plots/*.svg) from the data that funkenreigen-guide-data
wrote (docs/guide/data/*.tsv). Every number comes from those files; nothing is simulated here.

    /usr/bin/python3 scripts/guide/plots.py DATA_DIR PLOT_DIR

The SVG files are byte-stable: a fixed hash salt for the ids, no date and no creator line, and
text drawn as paths in matplotlib's own DejaVu font.
"""
import csv
import os
import sys

import matplotlib

matplotlib.use("svg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.colors import to_rgb  # noqa: E402

plt.rcParams.update({
    "svg.hashsalt": "funkenreigen-guide",
    "svg.fonttype": "path",
    "font.family": "DejaVu Sans",
    "font.size": 9,
    "axes.grid": True,
    "grid.alpha": 0.3,
    "figure.dpi": 100,
})


def read(data_dir, name):
    with open(os.path.join(data_dir, name), newline="") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def by(rows, key):
    groups = {}
    for row in rows:
        groups.setdefault(row[key], []).append(row)
    return groups


def col(rows, key):
    return [float(r[key]) for r in rows]


def save(fig, plot_dir, name):
    path = os.path.join(plot_dir, name)
    fig.savefig(path, format="svg", metadata={"Date": None, "Creator": None})
    plt.close(fig)
    print(path)


def fountain(data_dir, plot_dir):
    paths = by(read(data_dir, "fountain-paths.tsv"), "particle")
    fig, (left, right) = plt.subplots(1, 2, figsize=(9, 3.6))
    for rows in paths.values():
        left.plot(col(rows, "step"), col(rows, "y"), lw=0.8)
        right.plot(col(rows, "sideways"), col(rows, "y"), lw=0.8)
    left.set_xlabel("step (one a frame)")
    left.set_ylabel("height y (model units)")
    left.set_title("Height against step")
    right.set_xlabel("sideways distance from the birth spot, √(x² + z²)")
    right.set_ylabel("height y (model units)")
    right.set_title("Height against sideways distance")
    fig.suptitle(f"The first lives of {len(paths)} fountain particles, from StepFountainParticle")
    fig.tight_layout()
    save(fig, plot_dir, "fountain-paths.svg")

    lives = read(data_dir, "fountain-lives.tsv")
    fig, (left, right) = plt.subplots(1, 2, figsize=(9, 3.2))
    steps = col(lives, "steps")
    left.hist(steps, bins=range(int(min(steps)), int(max(steps)) + 2), color="tab:blue")
    left.set_xlabel("steps from birth to rebirth")
    left.set_ylabel("particles")
    left.set_title("How long a particle lives")
    right.hist(col(lives, "peak_y"), bins=40, color="tab:orange")
    right.set_xlabel("highest y reached (model units)")
    right.set_ylabel("particles")
    right.set_title("How high it gets")
    fig.suptitle(f"First lives of all {len(lives)} particles")
    fig.tight_layout()
    save(fig, plot_dir, "fountain-lives.svg")


def swatch(ax, ages, colours, label):
    # One column of pixels per tick of the disc's life.
    ax.imshow([colours], aspect="auto", extent=(ages[0], ages[-1], 0, 1), interpolation="nearest")
    ax.set_yticks([])
    ax.set_ylabel(label, rotation=0, ha="right", va="center")
    ax.grid(False)


def fire(data_dir, plot_dir):
    life = read(data_dir, "fire-life.tsv")
    age = col(life, "age")
    fig, axes = plt.subplots(5, 1, figsize=(8, 7.5), sharex=True,
                             gridspec_kw={"height_ratios": [3, 3, 3, 0.6, 0.6]})
    axes[0].plot(age, col(life, "life"), label="remaining life (Life)")
    axes[0].plot(age, col(life, "size"), label="disc radius (Size)")
    axes[0].legend(loc="upper right")
    axes[1].plot(age, col(life, "vx"), label="Velocity.x")
    axes[1].plot(age, col(life, "vy"), label="Velocity.y")
    axes[1].plot(age, col(life, "vz"), label="Velocity.z")
    axes[1].legend(loc="upper right")
    axes[1].set_ylabel("units per time unit")
    axes[2].plot(age, col(life, "centre_b"), color="tab:blue", label="centre blue")
    axes[2].plot(age, col(life, "centre_a"), color="tab:gray", label="centre alpha")
    axes[2].plot(age, col(life, "rim_r"), color="tab:red", label="rim red (green is half)")
    axes[2].legend(loc="center right")
    axes[2].set_ylabel("colour channel")
    centre = [(float(r["centre_r"]), float(r["centre_g"]), float(r["centre_b"])) for r in life]
    rim = [(float(r["rim_r"]), float(r["rim_g"]), float(r["rim_b"])) for r in life]
    swatch(axes[3], age, centre, "centre")
    swatch(axes[4], age, rim, "rim")
    axes[4].set_xlabel("age (time units since birth; one timer tick is FireTickStep)")
    fig.suptitle("One flame disc's life, from TFireParticle::Update and FireDiscColours")
    fig.tight_layout()
    save(fig, plot_dir, "fire-life.svg")

    third = None
    for line in open(os.path.join(data_dir, "fire-facts.md")):
        if "a third of the flame radius" in line:
            third = float(line.split("|")[2])
    paths = by(read(data_dir, "fire-paths.tsv"), "particle")
    fig, ax = plt.subplots(figsize=(7, 5))
    for rows in paths.values():
        ax.plot(col(rows, "x"), col(rows, "y"), lw=0.8)
    ax.axhline(third, color="black", ls="--", lw=1)
    ax.text(ax.get_xlim()[1], third, "a third of FlameRadius: drawn in above ", va="bottom", ha="right")
    ax.set_xlabel("x (sideways; stretched: the plot is wider than the flame)")
    ax.set_ylabel("y (up)")
    ax.set_title(f"{len(paths)} discs over one life each, seen from the side")
    fig.tight_layout()
    save(fig, plot_dir, "fire-paths.svg")

    warm = read(data_dir, "fire-warmup.tsv")
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(8, 4.5), sharex=True)
    time = col(warm, "time")
    top.plot(time, col(warm, "first_life"), color="tab:red")
    top.set_ylabel("discs in their\nfirst, default life")
    bottom.plot(time, col(warm, "mean_height"))
    bottom.set_ylabel("mean height\nof the discs")
    bottom.set_xlabel("flame time during the warm-up (WarmUpFire)")
    fig.suptitle("The warm-up: the discs start together and fall out of step")
    fig.tight_layout()
    save(fig, plot_dir, "fire-warmup.svg")


def fireworks(data_dir, plot_dir):
    schemes = by(read(data_dir, "fireworks-colours.tsv"), "scheme")
    fig, axes = plt.subplots(len(schemes), 1, figsize=(8, 0.55 * len(schemes) + 0.9), sharex=True)
    for ax, (name, rows) in zip(axes, schemes.items()):
        q = col(rows, "q")
        colours = [(float(r["r"]), float(r["g"]), float(r["b"])) for r in rows]
        swatch(ax, q, colours, name)
    # A drawn spark's Step runs from 1 to StepCount - 1: its q is never 0 nor 1.
    axes[-1].set_xlabel("q = Step / StepCount: a spark is drawn from q = 1 / StepCount (its first "
                        "step)\nto q = (StepCount - 1) / StepCount (its last); never at 0 or 1")
    fig.suptitle("The six colour schemes over a flight, from SparkColour")
    fig.tight_layout()
    save(fig, plot_dir, "fireworks-schemes.svg")

    flights = by(read(data_dir, "fireworks-flights.tsv"), "spark")
    fire_colours = schemes["fire"]
    fig, ax = plt.subplots(figsize=(5.5, 5))
    for rows in flights.values():
        xs, ys = col(rows, "x"), col(rows, "y")
        ax.plot(xs, ys, color="0.75", lw=0.8, zorder=1)
        # Each drawn position in the colour the fire scheme gives it there.
        step = 1.0 / (len(fire_colours) - 1)
        colours = [to_rgb(tuple(float(fire_colours[round(float(r["q"]) / step)][c]) for c in "rgb"))
                   for r in rows]
        ax.scatter(xs, ys, c=colours, s=9, zorder=2, edgecolors="0.3", linewidths=0.3)
    ax.plot([0], [0], marker="+", color="black", ms=12)
    ax.set_aspect("equal")
    ax.set_xlabel("x (scene units)")
    ax.set_ylabel("y (scene units)")
    ax.set_title(f"{len(flights)} flights from the centre (+), each point one frame")
    fig.tight_layout()
    save(fig, plot_dir, "fireworks-flights.svg")


def main():
    data_dir, plot_dir = sys.argv[1], sys.argv[2]
    os.makedirs(plot_dir, exist_ok=True)
    fountain(data_dir, plot_dir)
    fire(data_dir, plot_dir)
    fireworks(data_dir, plot_dir)


if __name__ == "__main__":
    main()
