"""The page's frames against the desktop's reference frames (tests/reference/cases.txt).

Each case's picture-tool arguments become what a user does on the page: the window sized so
the scene has the case's size (in device pixels at the case's scale), the panels' inputs given
first (radio buttons clicked, check boxes clicked, numbers typed), then for each example the
menu command, Value1/Value2 typed again, and the ticks stepped, with the presses made on the
scene after the ticks given. The seed comes from ?seed=, the ticks through ?timer=off.

The fireworks' panel is hidden until the fireworks are drawn, so its fields and colour buttons
cannot be reached before the first menu command; they are filled in through the same events
typing and clicking raise (the picture tool checks the hidden button directly in the same way).
A press on a place of the scene that a panel covers at the case's size goes to the scene
itself, as the picture tool sends it to the scene's window (session.press_scene).

Chromium draws with SwiftShader, the references were drawn by Mesa's llvmpipe: blends round
differently (the fire's glow: up to 8 levels in a channel, over about 1.8 % of the pixels), and
a point or spark may cover other pixels at its edge (such pixels differ fully, up to 255). So
pixels whose channels differ by at most SLIGHT are roundings, allowed on up to
MAX_SLIGHT_FRACTION of the scene, and pixels differing by more on up to MAX_STRONG_PIXELS (a
count, not a fraction: the points' edges, not the scene's area, make them). Measured over every case at scale 1 on Debian 12 (Chromium 156, SwiftShader;
Mesa llvmpipe): slight differences of up to 8 levels on up to 4608 pixels of 256 000 (1.80 %,
axes-fire), strong ones on up to 228 pixels (0.089 %, rotation-all-axes); all texts identical.
A text moved by one pixel, a colour a shade off over the ground, a size a little off exceed a
bound; a colour change of at most 8 levels on less than 1.8 % of the scene would not.

A case that fails leaves the page's picture and a difference picture (the reference dimmed,
differing pixels magenta) in --differences, and every run writes the measured differences of
each case to measured.txt there.
"""

import os
import shlex
import sys
import unittest

import numpy
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page import difference_picture, load_png, parse_arguments, site_session  # noqa: E402

# The smallest bounds every case at scale 1 keeps (see above).
SLIGHT = 8
MAX_SLIGHT_FRACTION = 0.0181
MAX_STRONG_PIXELS = 228

ARGS, UNITTEST_ARGV = parse_arguments([
    ("--cases", {"required": True}),
    ("--differences", {"required": True}),
    ("--only", {"default": None, "help": "a comma-separated list of case names"}),
])

EXAMPLE_COMMANDS = {"fountain": "Fontaene", "fire": "Feuer", "fireworks": "Feuerwerk"}
RADIO_INDEX = {
    "motion-axis": ("RadioGroup1", ["none", "x", "y", "z", "all"]),
    "projection": ("RadioGroup2", ["perspective", "parallel"]),
    "viewpoint": ("RadioGroup3", ["front", "front-right", "front-top", "front-right-top"]),
}
COLOUR_BUTTONS = {"fire": 0, "light-smoke": 1, "heavy-smoke": 2, "smoke": 3, "white": 4,
                  "blue": 5}
PANEL_FIELDS = {"speed": "SpinEdit1", "spark-count": "SpinEdit2", "spark-size": "SpinEdit3",
                "flight-range": "SpinEdit4", "flight-speed": "SpinEdit5"}
# The check boxes as the program starts.
SWITCHES = {"axes": ("CheckBox1", False), "motion": ("CheckBox2", True)}


class Case:
    """One line of cases.txt, read as the picture tool reads its options."""

    def __init__(self, name, arguments):
        self.name = name
        self.steps = []  # (example, ticks or None)
        self.presses = []  # (x, y, after ticks)
        self.options = {}
        self.frames = 60
        self.width, self.height, self.scale, self.seed = 960, 540, 1.0, 1
        words = shlex.split(arguments)
        for option, value in zip(words[::2], words[1::2]):
            key = option[2:]
            if key == "example":
                example, _, ticks = value.partition(":")
                self.steps.append((example, int(ticks) if ticks else None))
            elif key == "press":
                place, _, after = value.partition("@")
                x, y = place.split(",")
                self.presses.append((int(x), int(y), int(after or 0)))
            elif key == "frames":
                self.frames = int(value)
            elif key == "size":
                self.width, self.height = (int(side) for side in value.split("x"))
            elif key == "scale":
                self.scale = float(value)
            elif key == "seed":
                self.seed = int(value)
            else:
                self.options[key] = value
        self.steps = [(example, ticks or self.frames) for example, ticks in self.steps]

    def unreachable(self):
        """Why a user of the page could not give this case's inputs, or None."""
        if "fire-discs" in self.options:
            return "--fire-discs is no user's input"
        return None


def read_cases(path):
    cases = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.strip()
            if line and not line.startswith("#"):
                name, _, arguments = line.partition("|")
                cases.append(Case(name.strip(), arguments.strip()))
    return cases


def give_hidden_field(session, spin_edit, text):
    session.script(
        "const field = document.querySelector(`#${arguments[0]} input`);"
        "field.value = arguments[1];"
        "field.dispatchEvent(new Event('input', {bubbles: true}));", spin_edit, text)


def give_panel_inputs(session, case):
    """The panels' inputs before the first menu command, in the picture tool's order."""
    options = case.options
    for key, (group, names) in RADIO_INDEX.items():
        if key in options:
            index = names.index(options[key])
            session.click(f"#{group} label[data-index='{index}'] input")
    for key, (box, starts_checked) in SWITCHES.items():
        if key in options and (options[key] == "on") != starts_checked:
            session.click(f"#{box} input")
    for key, spin_edit in PANEL_FIELDS.items():
        if key not in options:
            continue
        if session.element(f"#{spin_edit}").is_displayed():
            session.type_into(spin_edit, options[key])
        else:
            give_hidden_field(session, spin_edit, options[key])
    if "colours" in options:
        session.script(
            "const button = document.querySelector(`input[name='colours'][value='${arguments[0]}']`);"
            "button.checked = true;"
            "button.dispatchEvent(new Event('change', {bubbles: true}));",
            str(COLOUR_BUTTONS[options["colours"]]))


def run_case(session, case):
    ready = session.open(round(case.width / case.scale), round(case.height / case.scale),
                         seed=case.seed)
    if ready is not True:
        raise AssertionError(f"the page did not start: {ready!r}")
    give_panel_inputs(session, case)
    ticks_run = 0
    last_tick = sum(ticks for _, ticks in case.steps)
    frame = None
    for example, ticks in case.steps:
        if example != "none":
            session.click_menu(EXAMPLE_COMMANDS[example])
            for key, spin_edit in (("value1", "Wert1"), ("value2", "Wert2")):
                if key in case.options:
                    session.type_into(spin_edit, case.options[key])
        for _ in range(ticks):
            for x, y, after in case.presses:
                if after == ticks_run:
                    session.press_scene(x, y)
            ticks_run += 1
            if ticks_run == last_tick:
                frame = session.tick_and_read(1)
            else:
                session.tick(1)
    return frame


def measure(expected, actual):
    """(pixels differing at all, pixels differing by more than SLIGHT, largest difference)."""
    channel = numpy.abs(expected.astype(numpy.int16) - actual.astype(numpy.int16)).max(axis=2)
    return (int(numpy.count_nonzero(channel)), int(numpy.count_nonzero(channel > SLIGHT)),
            int(channel.max()))


class PageReferenceFrames(unittest.TestCase):
    cases = read_cases(ARGS.cases)

    def test_cases(self):
        only = set(ARGS.only.split(",")) if ARGS.only else None
        chosen = [case for case in self.cases if only is None or case.name in only]
        os.makedirs(ARGS.differences, exist_ok=True)
        report = []
        for scale in sorted({case.scale for case in chosen}):
            with site_session(ARGS.site, scale=scale) as session:
                for case in (case for case in chosen if case.scale == scale):
                    with self.subTest(case=case.name):
                        reason = case.unreachable()
                        if reason:
                            self.skipTest(reason)
                        self.compare(session, case, report)
        with open(os.path.join(ARGS.differences, "measured.txt"), "w", encoding="utf-8") as out:
            out.write("case | pixels differing | by more than SLIGHT | slight fraction | largest\n")
            out.writelines(f"{line}\n" for line in report)
        print("\n".join(report))

    def compare(self, session, case, report):
        expected = load_png(os.path.join(os.path.dirname(ARGS.cases), f"{case.name}.png"))
        actual = run_case(session, case)
        self.assertIsNotNone(actual, "the page read back no frame")
        self.assertEqual(actual.shape, expected.shape, "the page's scene has another size")
        differing, strong, largest = measure(expected, actual)
        pixels = expected.shape[0] * expected.shape[1]
        slight_fraction = (differing - strong) / pixels
        report.append(f"{case.name} | {differing} | {strong} | {slight_fraction:.5f} | {largest}")
        within = slight_fraction <= MAX_SLIGHT_FRACTION and strong <= MAX_STRONG_PIXELS
        if not within:
            Image.fromarray(actual).save(os.path.join(ARGS.differences, f"{case.name}.png"))
            difference_picture(expected, actual).save(
                os.path.join(ARGS.differences, f"{case.name}-difference.png"))
        self.assertTrue(within, f"{differing - strong} pixels differ by up to {SLIGHT} "
                                f"({slight_fraction:.3%} of the scene, {MAX_SLIGHT_FRACTION:.2%} "
                                f"allowed), {strong} by more, up to {largest} "
                                f"({MAX_STRONG_PIXELS} allowed); "
                                f"pictures in {ARGS.differences}")

if __name__ == "__main__":
    unittest.main(argv=UNITTEST_ARGV)
