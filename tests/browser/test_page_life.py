"""A followed particle's life so far, beside its record, as a learner reads it: the plot's
points, read back through the plot's own labelled axes, equal the numbers the table lists at
every tick of a life, in each example, stepped while paused (by the button and by the key N),
run tick after tick, and in the guide's embedded form; a rebirth starts a new curve, with the
life before it drawn faint behind; a menu command and a new follow start afresh. The table copies
with one action as tab-separated text with the decimal comma, from the keyboard alone and by
touch on a phone, and the panel with its plot and table open passes axe."""

import os
import re
import sys
import unittest

import numpy

from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.wait import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from axe import audit, failing, report, use_phone  # noqa: E402
from page import SessionTestCase, parse_arguments, site_session  # noqa: E402

ARGS, UNITTEST_ARGV = parse_arguments()

WIDTH, HEIGHT = 1400, 1000  # room for the record panel with its plot over the scene
# The table writes four decimal places; the plot's coordinates have two (in its own pixels).
TABLE_PRECISION = 0.5e-4
PLOT_PRECISION = 0.006

# Each quantity plotted for a kind of record, by the table's columns it is read from: a header
# naming the record's field (and component), and for a ratio the one it is divided by.
PLOTTED = {
    "fountain": [("Position y", None), ("Velocity y", None)],
    "disc": [("Position y", None), ("Size", None), ("Life", None)],
    "spark": [("Step", "StepCount")],
}

# Each case: what it is, the address, how a tick is given, the ticks, the kind of record. Each
# runs long enough for its followed slot to be born again at least once.
CASES = [
    ("fountain, paused, the button", "example=fountain:30&follow=7&paused=yes", "button", 32,
     "fountain"),
    ("flame, running", "example=fire:40&follow=17", "tick", 10, "disc"),
    ("fireworks, paused, the key", "example=fireworks:20&follow=7&paused=yes", "key", 35, "spark"),
    ("the guide's embedded flame", "embed=pace,follow&example=fire:40&follow=17&paused=yes",
     "button", 8, "disc"),
]

READ_LIFE = r"""
const text = (e) => e.textContent;
const number = (t) => Number(t.replace('−', '-').replace(',', '.'));
const points = (line) => line ? line.getAttribute('points').trim().split(/\s+/).filter(Boolean)
    .map((p) => p.split(',').map(Number)) : null;
const strips = [...document.querySelectorAll('#LifePlot .life-strip')].map((strip) => ({
  field: strip.dataset.field,
  grid: [...strip.querySelectorAll('text.life-value')].map((label) =>
      [Number(label.getAttribute('y')), number(text(label))]),
  current: points(strip.querySelector('polyline.life-current')),
  previous: points(strip.querySelector('polyline.life-previous')),
}));
const ticks = [...document.querySelectorAll('#LifePlot .life-ticks text.life-value')].map(
    (label) => [Number(label.getAttribute('x')), number(text(label))]);
return {
  shown: document.getElementById('LifePlot').getClientRects().length > 0,
  state: text(document.getElementById('FollowState')),
  headers: [...document.querySelectorAll('#LifeTableHead th')].map(text),
  rows: [...document.querySelectorAll('#LifeTableBody tr')].map(
      (row) => [...row.children].map(text)),
  strips, ticks,
};
"""


def german(text):
    return float(text.replace("−", "-").replace(",", "."))


def axis(labels):
    """The value at a plot coordinate, from the first and last labelled line of an axis, and
    the value one plot pixel stands for."""
    (c0, v0), (c1, v1) = labels[0], labels[-1]
    scale = (v1 - v0) / (c1 - c0)
    return (lambda c: v0 + (c - c0) * scale), abs(scale)


def column(headers, name):
    found = [i for i, header in enumerate(headers) if re.search(rf"\b{name}\b", header)]
    assert len(found) == 1, (name, headers)
    return found[0]


def table_values(life, kind):
    """Each plotted quantity's values at each row, as the table lists them, and the rows' ticks."""
    headers, rows = life["headers"], life["rows"]
    ticks = [int(row[0]) for row in rows]
    quantities = []
    for name, per in PLOTTED[kind]:
        values = [german(row[column(headers, name)]) for row in rows]
        if per is not None:
            values = [v / german(row[column(headers, per)]) for v, row in zip(values, rows)]
        quantities.append(values)
    return ticks, quantities


class LifeTestCase(SessionTestCase):
    site = ARGS.site

    def read_life(self):
        return self.session.script(READ_LIFE)

    def step(self, how):
        if how == "button":
            self.session.click("#StepButton")
        elif how == "key":
            self.session.element("#scene").send_keys("n")
        else:
            self.session.tick(1)

    def assert_curve(self, life, curve, ticks, quantities, index, what):
        """The curve's points, read through the plot's axes, are the table's values at its ticks
        since the life's first."""
        strip = life["strips"][index]
        value_at, per_pixel = axis(strip["grid"])
        tick_at, _ = axis(life["ticks"])
        self.assertEqual(len(curve), len(ticks), f"{what}: points against rows")
        for (x, y), tick, value in zip(curve, ticks, quantities[index]):
            self.assertAlmostEqual(tick_at(x), tick - ticks[0], delta=0.01,
                                   msg=f"{what}: the point of tick {tick}")
            self.assertAlmostEqual(value_at(y), value,
                                   delta=TABLE_PRECISION + PLOT_PRECISION * per_pixel,
                                   msg=f"{what}: {strip['field']} at tick {tick}")


    def open_plot(self, query):
        """The plot as a learner opens it: from the start in the guide's frame, by "Verlauf"
        on a wide page, where it would cover the scene it describes."""
        toggle = self.session.element("#LifePlotToggle")
        embedded = "embed=" in query
        self.assertEqual(toggle.get_attribute("aria-expanded"), str(embedded).lower())
        self.assertEqual(self.session.element("#LifePlot").is_displayed(), embedded)
        if not embedded:
            toggle.click()
            self.assertEqual(toggle.get_attribute("aria-expanded"), "true")
            self.assertTrue(self.session.element("#LifePlot").is_displayed())


class PlotAgainstTable(LifeTestCase):
    def test_plot_points_equal_the_table_at_every_tick(self):
        for name, query, how, steps, kind in CASES:
            with self.subTest(name):
                self.assertIs(self.session.open(WIDTH, HEIGHT, query=query), True)
                self.open_plot(query)
                before = None
                rebirths = 0
                for _ in range(steps + 1):
                    life = self.read_life()
                    self.assertTrue(life["shown"])
                    ticks, quantities = table_values(life, kind)
                    # The table's last row is the tick the record shows.
                    shown_tick = int(re.search(r"Tick (\d+)", life["state"]).group(1))
                    self.assertEqual(ticks[-1], shown_tick, life["state"])
                    self.assertEqual(ticks, list(range(ticks[0], shown_tick + 1)))
                    self.assertEqual(len(life["strips"]), len(PLOTTED[kind]))
                    reborn = before is not None and ticks[0] != before[0][0]
                    for index in range(len(PLOTTED[kind])):
                        strip = life["strips"][index]
                        self.assert_curve(life, strip["current"], ticks, quantities, index,
                                          f"tick {shown_tick}, this life")
                        if reborn:
                            # The life just ended, as the table listed it, now faint behind.
                            self.assertIsNotNone(strip["previous"], "no curve of the life before")
                            self.assert_curve(life, strip["previous"], before[0], before[1],
                                              index, f"tick {shown_tick}, the life before")
                    if reborn:
                        rebirths += 1
                        self.assertEqual(len(ticks), 1, "a new life starts with one tick")
                    before = (ticks, quantities)
                    self.step(how)
                self.assertGreaterEqual(rebirths, 1, "the slot was never born again")
                self.assertEqual(self.session.console_errors(), [])

    def press_middle(self):
        """A press in the scene's middle: with following on, it follows the particle drawn
        nearest there."""
        self.session.press_scene(*self.session.script(
            "const s = document.getElementById('scene'); return [s.width / 2, s.height / 2]"))

    def press_a_spark(self):
        """A press on the lit pixel nearest the scene's middle: a press follows only a particle
        drawn within its reach, and the sparks fly where their launch point is."""
        frame = self.session.paint_and_read()
        lit = numpy.argwhere(frame.max(axis=2) > 96)
        self.assertGreater(len(lit), 0, "no spark drawn")
        middle = numpy.array(frame.shape[:2]) / 2
        row, column = lit[numpy.argmin(((lit - middle) ** 2).sum(axis=1))]
        self.session.press_scene(int(column), int(row))

    def test_a_new_follow_and_a_menu_command_start_afresh(self):
        self.assertIs(self.session.open(WIDTH, HEIGHT,
                                        query="example=fire:40&follow=17&paused=yes"), True)
        self.open_plot("")
        for _ in range(8):
            self.session.click("#StepButton")
        self.assertIsNotNone(self.read_life()["strips"][0]["previous"])
        # Another disc, while disc 17 is followed: its life alone, from the tick it is picked.
        self.press_middle()
        life = self.read_life()
        self.assertRegex(life["state"], r"^Feuer, Tick 48$")
        self.assertNotEqual(self.session.script(
            "return document.getElementById('FollowTitle').textContent"), "Teilchen 17")
        self.assertEqual([int(row[0]) for row in life["rows"]], [48])
        self.assertIsNone(life["strips"][0]["previous"])
        self.session.click_menu("Feuerwerk")
        self.session.tick(3)
        self.assertFalse(self.read_life()["shown"])
        self.assertFalse(self.session.element("#LifeToggles").is_displayed())
        # Following is still on: a spark is picked in the new example.
        self.press_a_spark()
        life = self.read_life()
        self.assertRegex(life["state"], r"^Feuerwerk, Tick 51$")
        self.assertEqual([int(row[0]) for row in life["rows"]], [51])
        self.assertIsNone(life["strips"][0]["previous"])
        self.session.tick(2)
        self.assertEqual([int(row[0]) for row in self.read_life()["rows"]], [51, 52, 53])


# The stretches of a flight (Step / StepCount from, to) and the colour a spark takes in each, as
# the guide's table of the schemes gives them: a spark has the colour of the smallest threshold
# at or above its ratio.
STRETCHES = {
    "RadioButton1": [(0, 0.25, (0.75, 0.25, 0)), (0.25, 0.5, (1, 1, 0)), (0.5, 0.75, (1, 0.5, 0)),
                     (0.75, 1, (1, 0, 0))],
    "RadioButton6": [(0, 0.1, (1, 1, 1))] + [
        (k / 10, (k + 1) / 10, (0, round(0.55 - 0.05 * k, 2), round(1.0 - 0.1 * k, 2)))
        for k in range(1, 9)] + [(0.9, 1, (0, 0.1, 0.1))],
}

READ_STRETCHES = r"""
const rgb = (fill) => fill.match(/\d+/g).map(Number);
const strip = document.querySelector('#LifePlot .life-strip');
return {
  stretches: [...strip.querySelectorAll('rect.life-stretch')].map((rect) => [
      Number(rect.getAttribute('y')) + Number(rect.getAttribute('height')),
      Number(rect.getAttribute('y')), rgb(rect.getAttribute('fill'))]),
  thresholds: [...strip.querySelectorAll('line.life-threshold')].map(
      (line) => Number(line.getAttribute('y1'))),
  colours: [...strip.querySelectorAll('circle.life-colour')].map(
      (circle) => rgb(circle.getAttribute('fill'))),
};
"""


class SparkStretches(LifeTestCase):
    def test_the_schemes_thresholds_and_colours_are_marked(self):
        self.assertIs(self.session.open(WIDTH, HEIGHT,
                                        query="example=fireworks:20&follow=7&paused=yes"), True)
        self.open_plot("")
        for button, stretches in STRETCHES.items():
            with self.subTest(button):
                self.session.click(f"#{button}")
                self.session.click("#StepButton")
                value_at, per_pixel = axis(self.read_life()["strips"][0]["grid"])
                drawn = self.session.script(READ_STRETCHES)
                self.assertEqual(len(drawn["stretches"]), len(stretches))
                for (low, high, colour), (bottom, top, fill) in zip(stretches,
                                                                    drawn["stretches"]):
                    self.assertAlmostEqual(value_at(bottom), low, delta=PLOT_PRECISION * per_pixel)
                    self.assertAlmostEqual(value_at(top), high, delta=PLOT_PRECISION * per_pixel)
                    # The program's floats (0.9f is a little less than 0.9) may round the other way.
                    self.assertLessEqual(max(abs(f - 255 * c) for f, c in zip(fill, colour)),
                                         0.5 + 1e-3, (fill, colour))
                self.assertEqual(sorted(round(value_at(y), 3) for y in drawn["thresholds"]),
                                 [high for _, high, _ in stretches])
                # Each tick's point in the colour its record gives.
                life = self.read_life()
                red = column(life["headers"], "Colour R")
                listed = [[255 * german(row[red + i]) for i in range(3)] for row in life["rows"]]
                self.assertEqual(len(drawn["colours"]), len(listed))
                for fill, colour in zip(drawn["colours"], listed):
                    self.assertLessEqual(max(abs(f - c) for f, c in zip(fill, colour)), 0.52,
                                         (fill, colour))


def copied_text(session):
    return session.driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "navigator.clipboard.readText().then(done, (e) => done('refused: ' + e));")


def announced(session, words):
    WebDriverWait(session.driver, 10).until(lambda driver: session.script(
        "return document.getElementById('Announcement').textContent") == words)


class CopyTable(LifeTestCase):
    def setUp(self):
        self.session.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})

    def test_the_table_copies_as_tab_separated_text_with_the_decimal_comma(self):
        self.assertIs(self.session.open(WIDTH, HEIGHT,
                                        query="example=fire:40&follow=17&paused=yes"), True)
        for _ in range(8):
            self.session.click("#StepButton")
        # Every column shows its whole title.
        self.session.click("#LifeTableToggle")
        cut = self.session.script(
            "return [...document.querySelectorAll('#LifeTableHead th')]"
            "    .filter((cell) => cell.scrollWidth > cell.clientWidth).map((cell) => "
            "cell.textContent)")
        self.assertEqual(cut, [])
        self.session.click("#LifeTableCopy")
        announced(self.session, "Tabelle kopiert: 3 Ticks")
        lines = copied_text(self.session).split("\n")
        self.assertEqual(lines[-1], "", "the text ends with a line's end")
        header, *rows = lines[:-1]
        self.assertEqual(header.split("\t")[:5], [
            "Tick", "Ort vom Fuß der Flamme aus Position x (Einheiten)",
            "Ort vom Fuß der Flamme aus Position y (Einheiten)", "Ort vom Fuß der Flamme aus Position z (Einheiten)",
            "Fuß der Flamme Origin x (Einheiten)"])
        self.assertIn("Verbleibende Lebenszeit Life (Zeiteinheiten)", header.split("\t"))
        self.assertIn("Farbe der Mitte Centre A (RGBA, 0 bis 1)", header.split("\t"))
        self.assertEqual([row.split("\t")[0] for row in rows], ["46", "47", "48"])
        life = header.split("\t").index("Verbleibende Lebenszeit Life (Zeiteinheiten)")
        # The newest row's life left is the record panel's, as the page writes numbers.
        shown = self.session.script(
            "return document.querySelector('#FollowFields td[data-fields=Life]').textContent")
        self.assertEqual(rows[-1].split("\t")[life], shown)
        self.assertRegex(shown, r"^\d+,\d{4}$")
        self.assertTrue(all(len(row.split("\t")) == len(header.split("\t")) for row in rows))
        self.assertNotIn(".", "".join(rows))

    def test_keyboard_alone_opens_the_table_and_copies_it(self):
        self.assertIs(self.session.open(WIDTH, HEIGHT,
                                        query="example=fountain:30&follow=7&paused=yes"), True)
        self.session.tick(2)
        self.session.script("document.activeElement.blur()")
        for _ in range(80):
            self.session.driver.switch_to.active_element.send_keys(Keys.TAB)
            if self.session.script("return document.activeElement.id") == "LifeTableToggle":
                break
        self.assertEqual(self.session.script("return document.activeElement.id"),
                         "LifeTableToggle")
        active = self.session.driver.switch_to.active_element
        active.send_keys(Keys.ENTER)
        self.assertEqual(active.get_attribute("aria-expanded"), "true")
        self.assertTrue(self.session.element("#LifeTableBox").is_displayed())
        # The plot stays as "Verlauf" leaves it: closed over a wide page's scene.
        self.assertFalse(self.session.element("#LifePlot").is_displayed())
        # "Verlauf" comes just before it, and opens the plot.
        active.send_keys(Keys.SHIFT, Keys.TAB)
        self.assertEqual(self.session.script("return document.activeElement.id"),
                         "LifePlotToggle")
        self.session.driver.switch_to.active_element.send_keys(Keys.ENTER)
        self.assertTrue(self.session.element("#LifePlot").is_displayed())
        self.session.driver.switch_to.active_element.send_keys(Keys.TAB)
        active = self.session.driver.switch_to.active_element
        active.send_keys(Keys.TAB)
        self.assertEqual(self.session.script("return document.activeElement.id"), "LifeTableCopy")
        self.session.driver.switch_to.active_element.send_keys(Keys.ENTER)
        announced(self.session, "Tabelle kopiert: 3 Ticks")
        self.assertEqual(len(copied_text(self.session).split("\n")), 5)
        # The step back's row stands between the record and its life; then the table's box,
        # which scrolls from the keyboard.
        stops = []
        for _ in range(3):
            self.session.driver.switch_to.active_element.send_keys(Keys.TAB)
            stops.append(self.session.script("return document.activeElement.id"))
        self.assertEqual(stops, ["StepBackButton", "ReplaySlider", "LifeTableBox"])


# The followed particle's record panel, in device pixels of the scene, clipped to it.
READ_PANEL_OVER_SCENE = r"""
const scene = document.getElementById('scene');
const s = scene.getBoundingClientRect(), ratio = scene.width / s.width;
const r = document.getElementById('FollowPanel').getBoundingClientRect();
const clip = (v, low, high) => Math.min(Math.max(v, low), high);
return [Math.floor((clip(r.left, s.left, s.right) - s.left) * ratio),
        Math.floor((clip(r.top, s.top, s.bottom) - s.top) * ratio),
        Math.ceil((clip(r.right, s.left, s.right) - s.left) * ratio),
        Math.ceil((clip(r.bottom, s.top, s.bottom) - s.top) * ratio)];
"""


def letters(example, frame):
    """The title's and the caption's letters: dark on the fountain's pale ground, which its
    light blue points are not; grey to white on black elsewhere, which no flame disc or spark
    of the start's colours is (they are drawn redder than they are blue)."""
    if example.startswith("fountain"):
        return frame.max(axis=2) < 128
    red, green, blue = (frame[..., i].astype(int) for i in range(3))
    return (red > 96) & (abs(red - green) <= 2) & (abs(green - blue) <= 2)


class PanelOverTheScene(LifeTestCase):
    def test_the_record_with_its_plot_leaves_title_and_caption_uncovered(self):
        # Opened, the plot makes the panel tall enough to reach the caption on a wide page:
        # common screens' scenes below the menu, and a window of 1000 x 700.
        for width, height in ((1280, 781), (1366, 749), (1000, 681), (1440, 881), (1920, 1061)):
            for example, slot in (("fountain:30", 7), ("fire:40", 17), ("fireworks:30", 3)):
                label = f"{example} at {width}x{height}"
                with self.subTest(label):
                    query = f"example={example}&follow={slot}&paused=yes"
                    self.assertIs(self.session.open(width, height, query=query), True)
                    frame = self.session.paint_and_read()
                    inked = letters(example, frame)
                    self.assertGreater(int(inked.sum()), 200, f"{label}: no letters found")
                    self.open_plot(query)
                    left, top, right, bottom = self.session.script(READ_PANEL_OVER_SCENE)
                    self.assertGreater(bottom - top, 300, f"{label}: the plot is not open")
                    self.assertEqual(int(inked[top:bottom, left:right].sum()), 0,
                                     f"{label}: letters under the record panel")


class OnAPhone(unittest.TestCase):
    def test_touch_opens_and_copies_the_table_and_the_plot_fits(self):
        with site_session(ARGS.site, scale=3, touch=True) as session:
            use_phone(session.driver, 390, 844)
            session.driver.execute_cdp_cmd("Browser.grantPermissions", {
                "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
            self.assertIs(session.open(390, 844, whole_page=True,
                                       query="example=fireworks:20&follow=7&paused=yes"), True)
            use_phone(session.driver, 390, 844)
            session.tick(4)
            session.after_two_frames()
            # In the phone's column the plot is open from the start.
            self.assertEqual(session.element("#LifePlotToggle").get_attribute("aria-expanded"),
                             "true")
            fits = session.script(
                "const plot = document.getElementById('LifePlot').getBoundingClientRect();"
                "const panel = document.getElementById('FollowPanel').getBoundingClientRect();"
                "return plot.width > 100 && plot.left >= panel.left && plot.right <= panel.right"
                "       && plot.right <= innerWidth;")
            self.assertTrue(fits)
            for target in ("#LifeTableToggle", "#LifeTableCopy"):
                session.script("document.querySelector(arguments[0]).scrollIntoView("
                               "{block: 'center'})", target)
                session.after_two_frames()
                box = session.script("const r = document.querySelector(arguments[0])"
                                     ".getBoundingClientRect(); return [r.left, r.top, r.width,"
                                     " r.height]", target)
                self.assertGreaterEqual(min(box[2], box[3]), 24, target)
                session.tap(box[0] + box[2] / 2, box[1] + box[3] / 2)
                session.after_two_frames()
            self.assertEqual(session.element("#LifeTableToggle").get_attribute("aria-expanded"),
                             "true")
            rows = session.script("return document.getElementById('LifeTableBody').children.length")
            announced(session, f"Tabelle kopiert: {rows} Ticks")
            self.assertEqual(len(copied_text(session).split("\n")), rows + 2)
            self.assertEqual(copied_text(session).split("\n")[0].split("\t")[:3],
                             ["Tick", "Im Flug Alive",
                              "Ort in der Szene, zuletzt gezeichnet Position x (Einheiten)"])
            problems = failing(audit(session.driver), {})
            self.assertEqual(problems, [], report(problems))


class Audit(LifeTestCase):
    def test_the_panel_with_its_plot_and_table_passes_axe(self):
        for query, words in (
                ("example=fountain:30&follow=7&paused=yes",
                 "Verlauf von Höhe, Geschwindigkeit nach oben über 4 Ticks dieses Lebens, das "
                 "vorige Leben blass dahinter (30 Ticks). Die Tabelle listet dieselben Zahlen."),
                ("embed=pace,follow&example=fire:40&follow=17&paused=yes",
                 "Verlauf von Höhe über dem Fuß, Radius, Verbleibende Lebenszeit über 44 Ticks "
                 "dieses Lebens. Die Tabelle listet dieselben Zahlen.")):
            with self.subTest(query):
                self.assertIs(self.session.open(WIDTH, HEIGHT, query=query), True)
                self.session.tick(3)
                self.open_plot(query)
                self.session.click("#LifeTableToggle")
                # What a screen reader hears of the plot, its name.
                self.assertEqual(self.ax("#LifePlot")["name"], words)
                problems = failing(audit(self.session.driver), {})
                self.assertEqual(problems, [], report(problems))


if __name__ == "__main__":
    unittest.main(argv=UNITTEST_ARGV, verbosity=2)
