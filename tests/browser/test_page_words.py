"""What the page says in words, held word for word as the frames are held pixel for pixel: the
scene's description in each case that changes it (each example and each control it names, each
region of the scene the launch point is named by, the scene's first and last pixels and the
borders between its thirds), every key's announcement with and without its effect, running and
paused, what a press says while following (a particle within reach, none within it, with and
without one followed already), and the followed particle's record, row by row, for each kind's
first and last slot, after single steps while paused and ticks while running, against the
desktop program's own reading of the same seed and tick (funkenreigen-particle-record)."""

import math
import os
import sys
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.wait import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page import SessionTestCase, parse_arguments, site_session  # noqa: E402
from particle_reading import particle_reading  # noqa: E402

ARGS, UNITTEST_ARGV = parse_arguments([("--record-tool", {"required": True})])

WIDTH, HEIGHT = 960, 540
DESKTOP_WINDOW = (1000, 681)  # its scene, below the menu
SEED = 1

# The description after an address, for each example and the controls it names.
DESCRIPTIONS = [
    ("", "Noch kein Beispiel gewählt; das Menü wählt Fontäne, Feuer oder Feuerwerk."),
    ("example=fountain:2",
     "Fontäne: Blick von vorn, Perspektivprojektion, keine Bewegung, Value1 0, Value2 0"),
    ("example=fountain:2&viewpoint=front-right-top&projection=parallel&motion-axis=all&axes=on"
     "&value1=30&value2=-5",
     "Fontäne: Blick von vorn, rechts, oben, Parallelprojektion, Bewegung, alle Achsen, "
     "mit Koordinatenachsen, Value1 30, Value2 −5"),
    # An axis chosen with the motion switched off moves nothing.
    ("example=fountain:2&motion-axis=x&motion=off",
     "Fontäne: Blick von vorn, Perspektivprojektion, keine Bewegung, Value1 0, Value2 0"),
    ("example=fire:2&viewpoint=front-right&motion-axis=y",
     "Feuer: Blick von vorn, rechts, Perspektivprojektion, Bewegung, y-Achse"),
    ("example=fire:2&viewpoint=front-top&motion-axis=z&registry=PLife=2",
     "Feuer: Blick von vorn, oben, Perspektivprojektion, Bewegung, z-Achse, Register PLife 2"),
    ("example=fireworks:2", "Feuerwerk: 100 Funken, Farbwahl Feuer-Effekt, Startpunkt Mitte"),
    ("example=fireworks:2&spark-count=1&colours=white",
     "Feuerwerk: 1 Funke, Farbwahl weiße Farbe, Startpunkt Mitte"),
    ("example=fireworks:2&spark-count=9999&colours=blue",
     "Feuerwerk: 9999 Funken, Farbwahl blauer Effekt, Startpunkt Mitte"),
]

# The launch point pressed at a device pixel of the 960 x 540 scene, and the region the
# description names: its thirds are x 0-319, 320-639, 640-959 and y 0-179, 180-359, 360-539.
REGIONS = [
    ((0, 0), "links oben"),  # the first pixel
    ((959, 539), "rechts unten"),  # the last
    ((319, 179), "links oben"),
    ((320, 180), "Mitte"),
    ((639, 359), "Mitte"),
    ((640, 360), "rechts unten"),
    ((480, 0), "oben"),
    ((480, 539), "unten"),
    ((0, 270), "links"),
    ((959, 270), "rechts"),
    ((959, 0), "rechts oben"),
    ((0, 539), "links unten"),
    ((319, 180), "links"),
    ((320, 179), "oben"),
]

# A phone held upright: CSS px and the device scale factor Chromium starts with.
PHONE = (390, 844, 3)

PICK_HINT = ("Ein Klick oder Tippen in die Szene wählt das Teilchen, das dort am nächsten "
             "gezeichnet ist.")

# Each kind's record rows as the panel shows them: the words, the fields and the unit.
RECORD_ROWS = {
    "fountain": [
        ("Ort in der Fontäne", ["Position"], "Einheiten"),
        ("Geschwindigkeit", ["Velocity"], "Einheiten je Tick"),
        ("Alter", ["TicksSinceBirth"], "Ticks seit der Geburt"),
    ],
    "disc": [
        ("Ort vom Fuß der Flamme aus", ["Position"], "Einheiten"),
        ("Fuß der Flamme", ["Origin"], "Einheiten"),
        ("Geschwindigkeit", ["Velocity"], "Einheiten je Zeiteinheit"),
        ("Verbleibende Lebenszeit", ["Life"], "Zeiteinheiten"),
        ("Lebenszeit bei der Geburt", ["TotalLife"], "Zeiteinheiten"),
        ("Radius", ["Size"], "Einheiten"),
        ("Farbe der Mitte", ["Centre"], "RGBA, 0 bis 1"),
        ("Farbe des Rands", ["Rim"], "RGBA, 0 bis 1"),
    ],
    "spark": [
        ("Im Flug", ["Alive"], ""),
        ("Ort in der Szene, zuletzt gezeichnet", ["Position"], "Einheiten"),
        ("Startpunkt", ["StartX", "StartY"], "Einheiten, x gespiegelt"),
        ("Zielpunkt", ["TargetX", "TargetY"], "Einheiten, x gespiegelt"),
        ("Nächster Flugschritt", ["Step"], "Flugschritte"),
        ("Flugschritte insgesamt", ["StepCount"], "Flugschritte"),
        ("Farbe", ["Colour"], "RGB, 0 bis 1"),
    ],
}

# Each example: the address's name, the panel's, the record's kind, its first and last slot (the
# fireworks' last in play), and the tick it is followed to.
RECORDED = [
    ("fountain", "Fontäne", "fountain", [0, 1999], 30),
    ("fire", "Feuer", "disc", [0, 499], 30),
    ("fireworks", "Feuerwerk", "spark", [0, 99], 12),
]
STEPS = 3  # single steps while paused, then as many ticks while running

READ_PANEL = r"""
const rows = [...document.querySelectorAll('#FollowFields tr')].map((row) => {
  const cells = row.children;
  return [cells[0].textContent, cells[1].textContent, cells[2].textContent];
});
return {title: FollowTitle.textContent, state: FollowState.textContent, rows,
        news: FollowNews.textContent};
"""


def german_number(value):
    """A number as the page writes it: four places unless whole, a decimal comma, a real minus
    sign, "–" for none."""
    if value is None:
        return "–"
    if float(value).is_integer():
        text = str(int(value))
    else:
        text = f"{value:.4f}"
    return text.replace("-", "−", 1).replace(".", ",")


def field_text(value):
    if isinstance(value, bool):
        return "ja" if value else "nein"
    if value is None:
        return "noch nicht gezeichnet"
    if isinstance(value, list):
        return "(" + "; ".join(german_number(v) for v in value) + ")"
    return german_number(value)


def expected_rows(record):
    rows = []
    for words, fields, unit in RECORD_ROWS[record["kind"]]:
        values = [record[name] for name in fields]
        shown = field_text(values[0]) if len(values) == 1 else field_text(values)
        rows.append([f"{words} {', '.join(fields)}", shown, unit])
    return rows


def native_reading(example, ticks, slots, size=(WIDTH, HEIGHT)):
    """The desktop program's reading of slots after ticks at the test's seed (particle_reading)."""
    return particle_reading(ARGS.record_tool, example, ticks, slots, SEED, size)


class Words(SessionTestCase):
    site = ARGS.site

    def open(self, query, size=(WIDTH, HEIGHT)):
        self.assertIs(self.session.open(*size, seed=SEED, query=query), True)

    def keys(self, *keys):
        ActionChains(self.session.driver).send_keys(*keys).perform()

    def said(self, region="Announcement"):
        """What the live region says once it says anything."""
        seen = []
        WebDriverWait(self.session.driver, 10).until(lambda _: seen.append(self.session.script(
            f"return document.getElementById('{region}').textContent")) or seen[-1])
        return seen[-1]

    def announced_after(self, *keys):
        """What the page says after the keys, pressed with the focus on no field."""
        self.session.script("document.activeElement.blur();"
                            "document.getElementById('Announcement').textContent = ''")
        self.keys(*keys)
        return self.said()

    def press_edge(self, x, y):
        """A press at the scene's device pixel x, y, given to the scene itself: at its last row
        and column Chromium finds no element under a point half a pixel inside the window."""
        self.session.script(
            "const [x, y] = arguments, r = scene.getBoundingClientRect();"
            "for (const type of ['mousedown', 'mouseup'])"
            "  scene.dispatchEvent(new MouseEvent(type, {clientX: r.left + x + 0.5,"
            "      clientY: r.top + y + 0.5, button: 0, bubbles: true}));", x, y)

    def description(self):
        self.session.after_two_frames()
        return self.session.script("return SceneDescription.textContent")

    def test_the_description_names_each_example_and_control_exactly(self):
        for query, description in DESCRIPTIONS:
            with self.subTest(query=query):
                self.open(query)
                self.assertEqual(self.description(), description)

    def test_the_description_names_the_region_of_each_launch_point(self):
        self.open("example=fireworks:2&paused=yes")
        for (x, y), region in REGIONS:
            with self.subTest(pixel=(x, y)):
                if x == WIDTH - 1 or y == HEIGHT - 1:
                    self.press_edge(x, y)
                else:
                    self.session.press_scene(x, y)
                self.assertEqual(
                    self.description(),
                    f"Feuerwerk: 100 Funken, Farbwahl Feuer-Effekt, Startpunkt {region}")

    def test_each_key_says_what_it_did_or_why_it_did_nothing(self):
        self.open("example=fireworks:3", size=(640, 400))
        for key, said in [
                ("n", "Ein Schritt geht nur angehalten; P hält an."),
                ("a", "Aufrufe des Bilds offen, angehalten bei Tick 3; A schließt sie."),
                ("a", "Aufrufe geschlossen; die Szene bleibt angehalten, P lässt sie "
                      "weiterlaufen."),
                ("n", "Ein Schritt: Tick 4."),
                ("a", "Aufrufe des Bilds offen; A schließt sie."),
                ("a", "Aufrufe geschlossen; die Szene bleibt angehalten, P lässt sie "
                      "weiterlaufen."),
                ("p", "Weiter: die Szene läuft."),
                ("P", "Angehalten bei Tick 4; N geht einen Schritt, P weiter."),
                ("t", "Tempo 1/2."),
                ("t", "Tempo 1/4."),
                ("T", "Tempo 1/10."),
                ("t", "Tempo 1/1."),
                ("v", f"Teilchen verfolgen ein: {PICK_HINT}"),
                ("V", "Teilchen verfolgen aus."),
                (Keys.ESCAPE, "Esc: Es wird kein Teilchen verfolgt."),
                ("v", f"Teilchen verfolgen ein: {PICK_HINT}"),
                (Keys.ESCAPE, "Teilchen verfolgen aus."),
        ]:
            with self.subTest(key=key, said=said):
                self.assertEqual(self.announced_after(key), said)

    def test_escape_lets_go_of_the_followed_particle_and_says_which(self):
        for example, slot in (("fountain", 0), ("fire", 499), ("fireworks", 99)):
            with self.subTest(example=example, slot=slot):
                self.open(f"example={example}:5&follow={slot}")
                self.assertEqual(
                    self.announced_after(Keys.ESCAPE),
                    f"Teilchen {slot} losgelassen; ein Klick in die Szene wählt ein anderes.")

    def test_a_key_typed_into_a_field_is_no_command_and_says_nothing(self):
        self.open("example=fireworks:3")
        field = self.session.element("#SpinEdit2 input")
        for key in ("p", "n", "t", "v", "a"):
            with self.subTest(key=key):
                self.session.script("document.getElementById('Announcement').textContent = ''")
                field.send_keys(key)
                self.session.after_two_frames()
                self.assertEqual(self.session.script("return Announcement.textContent"), "")
        self.assertEqual(self.session.script("return PauseButton.textContent"), "Anhalten",
                         "still running")
        self.assertEqual(self.session.script("return CallsPanel.hidden"), True)

    @staticmethod
    def press_left_of(window, least, most, height=HEIGHT):
        """The device pixel (from the top left) in the row of a place drawn at window (device px
        from the bottom left of a scene height px tall) whose middle lies more than least and at
        most most to the left of it, and that distance."""
        x, y = window
        row = math.floor(height - y)
        for column in range(math.floor(x - most - 1), math.ceil(x)):
            distance = math.hypot(column + 0.5 - x, height - (row + 0.5) - y)
            if least < distance <= most:
                return (column, row), distance
        raise AssertionError(f"no pixel {least} to {most} px left of {window}")

    def test_a_press_picks_within_the_reach_and_says_when_nothing_is_near(self):
        # The spark drawn farthest to the left: a press left of it has it nearest.
        # In a window of 1000 x 700, whose layout leaves the scene in view while the pace's
        # bar switches following on (a narrower one puts the bar below the groups).
        size = DESKTOP_WINDOW
        sparks = native_reading("fireworks", 12, range(100), size)
        drawn = {slot: r["window"] for slot, r in sparks.items() if r["window"] is not None}
        slot = min(drawn, key=lambda s: drawn[s][0])
        # A finger's reach is 24 px at scale 1: just within it, and just beyond.
        within, _ = self.press_left_of(drawn[slot], 23.0, 24.0, size[1])
        beyond, _ = self.press_left_of(drawn[slot], 24.0, 25.0, size[1])
        news = "FollowNews"
        for case, query, pixel, said in [
                ("beyond, none followed", "", beyond,
                 "Hier ist kein Teilchen in der Nähe gezeichnet."),
                ("beyond, one followed", "&follow=3", beyond,
                 "Hier ist kein Teilchen in der Nähe gezeichnet; Teilchen 3 bleibt verfolgt."),
                ("within", "", within, f"Teilchen {slot} verfolgt (Feuerwerk)"),
        ]:
            with self.subTest(case=case):
                self.open(f"example=fireworks:12&paused=yes{query}", size)
                if not query:
                    self.session.click("#FollowToggle")
                self.session.script(f"document.getElementById('{news}').textContent = ''")
                self.session.press_scene(*pixel)
                self.assertEqual(self.said(news), said)
                title = self.session.script("return FollowTitle.textContent")
                followed = {"within": f"Teilchen {slot}", "beyond, one followed": "Teilchen 3"}
                self.assertEqual(title, followed.get(case, "Kein Teilchen verfolgt"))

    def test_a_tap_on_a_phone_reaches_as_far_in_css_pixels(self):
        # The scene's device pixels are twice its CSS px on a phone (at most 2): the reach is
        # 24 CSS px there too, 48 device px. A tap 28 CSS px left of the fountain's leftmost
        # point picks none, one 20 CSS px left of it picks that point.
        width, height, scale = PHONE
        with site_session(self.site, scale=scale, touch=True) as phone:
            self.assertIs(phone.open(width, height, whole_page=True,
                                     query="example=fountain:40&paused=yes"), True)
            phone.click("#FollowToggle")
            scene = phone.script(
                "scrollTo(0, 0); const c = document.getElementById('scene'),"
                " r = c.getBoundingClientRect();"
                " return {size: [c.width, c.height], left: r.left, top: r.top, css: r.width}")
            ratio = scene["size"][0] / scene["css"]
            self.assertEqual(ratio, 2)
            points = native_reading("fountain", 40, range(2000), scene["size"])
            drawn = {slot: r["window"] for slot, r in points.items() if r["window"] is not None}
            slot = min(drawn, key=lambda s: drawn[s][0])
            for case, css_px, said in [
                    ("beyond", 28, "Hier ist kein Teilchen in der Nähe gezeichnet."),
                    ("within", 20, f"Teilchen {slot} verfolgt (Fontäne)")]:
                with self.subTest(case=case):
                    phone.script("FollowNews.textContent = ''")
                    (x, y), _ = self.press_left_of(drawn[slot], (css_px - 1) * ratio,
                                                   css_px * ratio, scene["size"][1])
                    left = scene["left"] + (x + 0.5) / ratio
                    top = scene["top"] + (y + 0.5) / ratio
                    self.assertEqual(phone.script(
                        "return document.elementFromPoint(arguments[0], arguments[1]).id",
                        left, top), "scene")
                    phone.tap(left, top)
                    seen = []
                    WebDriverWait(phone.driver, 10).until(lambda _: seen.append(
                        phone.script("return FollowNews.textContent")) or seen[-1])
                    self.assertEqual(seen[-1], said)

    def assert_panel(self, example, name, slot, tick, reading):
        """The panel's heading, state and rows are the native reading's, word for word; a
        rebirth in this tick is said."""
        with self.subTest(example=example, slot=slot, tick=tick):
            native = reading[slot]
            panel = self.session.script(READ_PANEL)
            self.assertEqual(panel["title"], f"Teilchen {slot}")
            born = native["rebirths"]
            state = f"{name}, Tick {tick}" + (f", neu geboren in Tick {born[-1]}" if born
                                              else "")
            self.assertEqual(panel["state"], state)
            self.assertEqual(panel["rows"], expected_rows(native["record"]))
            if born and born[-1] == tick:
                self.assertEqual(panel["news"], f"Teilchen {slot} neu geboren in Tick {tick}")
                self.rebirths_said += 1

    def test_the_record_word_for_word_after_single_steps_and_ticks(self):
        self.rebirths_said = 0
        for example, name, _kind, slots, start in RECORDED:
            readings = {tick: native_reading(example, tick, slots)
                        for tick in range(start, start + 2 * STEPS + 1)}
            for slot in slots:
                self.open(f"example={example}:{start}&follow={slot}&paused=yes")
                self.assert_panel(example, name, slot, start, readings[start])
                for k in range(1, STEPS + 1):
                    self.session.click("#StepButton")
                    self.assert_panel(example, name, slot, start + k, readings[start + k])
                self.session.click("#PauseButton")
                for k in range(STEPS + 1, 2 * STEPS + 1):
                    self.session.tick(1)
                    self.assert_panel(example, name, slot, start + k, readings[start + k])
        # The cases hold a rebirth in the ticks they step, or the words said of it go untested.
        self.assertGreater(self.rebirths_said, 0)


if __name__ == "__main__":
    unittest.main(argv=UNITTEST_ARGV)
