"""The reference frames' cases (tests/reference/cases.txt and the guide's own), read as the
picture tool reads its options, and played on the page as a user plays them: for the tests that
hold the page's frames against the tool's (see test_page_reference_frames for the bounds)."""

import shlex
import urllib.parse

import numpy

# The smallest bounds every case at scale 1 keeps (measured: see test_page_reference_frames).
SLIGHT = 8
MAX_SLIGHT_FRACTION = 0.0181
MAX_STRONG_PIXELS = 228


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


def address_of(case):
    """The case's words as the page's address (its one example, the panels' inputs, presses)."""
    (example, ticks), = case.steps
    pairs = [("example", f"{example}:{ticks}"), *case.options.items(),
             *(("press", f"{x},{y}@{after}") for x, y, after in case.presses)]
    return urllib.parse.urlencode(pairs, safe=":,@")


def run_case(session, case):
    if "follow" in case.options:
        # No control names a slot: a user picks by pressing where a particle is drawn, and a
        # link names it. So the case is opened as its link, paused after its ticks, and the
        # frame drawn again as it stands.
        ready = session.open(round(case.width / case.scale), round(case.height / case.scale),
                             seed=case.seed, query=address_of(case) + "&paused=yes")
        if ready is not True:
            raise AssertionError(f"the page did not start: {ready!r}")
        return session.paint_and_read()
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
