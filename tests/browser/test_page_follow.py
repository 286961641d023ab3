"""Following one particle on the page, as a user does it: "Teilchen verfolgen" switched on, a
press at a particle's place picks that particle, and the record panel shows what the program
holds of it, tick after tick, and says when its slot is born again. Each is held against the
desktop program's own reading of the same seed and tick (funkenreigen-particle-record, run as
the picture tool runs): the slot's place in the window, its record and its rebirths. A tap on a
phone (real touch events, Chromium at the phone's scale factor) picks as a press does. With the
switch off a press still moves the fireworks' launch point, and the scene's hint says which of
the two a press does; the keyboard alone does all of it. The guide's embedded record panel, as the
wide page's, lays out each number in a box of its own that no number overflows."""

import math
import os
import re
import sys
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.wait import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page import SessionTestCase, parse_arguments, site_session  # noqa: E402
from particle_reading import particle_reading  # noqa: E402

ARGS, UNITTEST_ARGV = parse_arguments([("--record-tool", {"required": True})])

# The scene of a window of 1000 x 700 with the menu: the page lays it out as the
# desktop does, its groups over the scene.
WIDTH, HEIGHT = 1000, 681
SEED = 1
PICK_TICK = 40
# Ticks after the pick: longer than a fountain point's, a disc's and a spark's lives, so that
# each followed slot is born again on the way.
FOLLOW_TICKS = 70
# A slot is pressed only where no other particle is drawn this close to it (device px): a
# press half a pixel off still names it, and a pick that measured the wrong way would not.
CLEARANCE = 3.0
# Each example: the menu command, the tool's example, the slots to try, every 7th (the sparks in
# play are the first 100). Slot 0 is left out: a pick that always fell back to the first slot
# would pass with it.
EXAMPLES = [
    ("Fontaene", "fountain", list(range(7, 2000, 7))),
    ("Feuer", "fire", list(range(7, 500, 7))),
    ("Feuerwerk", "fireworks", list(range(7, 100, 7))),
]
# What the scene's hint says a press does: with following off, the launch point, as it said
# before following was there; with it on, a pick, by the pointer and by the keyboard.
LAUNCH_POINT_HINT = (
    "Ein Klick oder Tippen in die Szene setzt den Startpunkt des Feuerwerks; die Funken starten "
    "nach der Regel des Programms: je weiter von der Mitte der Szene, desto weiter von ihrer "
    "Mitte, nicht genau unter dem Zeiger. Mit der Tastatur bewegen die Pfeiltasten einen Cursor "
    "in der Szene, und die Eingabe- oder Leertaste setzt den Startpunkt dort.")
PICKING_HINT = "wählt das Teilchen, das dort am nächsten gezeichnet ist"
# A phone held upright, as the page's phone tests take it: CSS px and the device scale factor
# Chromium starts with.
PHONE = (390, 844, 3)
# The panel shows four decimal places.
SHOWN_PRECISION = 0.5e-4 + 1e-6

# The guide's embedded record panels (docs/guide/fountain.md, fire.md, fireworks.md), in a frame as
# wide as the guide gives them, and the ticks they are stepped through.
EMBEDDED_FOLLOWS = [("fountain", "fountain:24&follow=7"), ("fire", "fire:40&follow=17"),
                    ("fireworks", "fireworks:12&follow=3")]
EMBEDDED_FRAME = (686, 440)  # the frame at a 1280 x 800 window, as the guide shows it
EMBEDDED_TICKS = 40

# After each of n ticks, every cell of the record's rows: the value's box (none in a unit's cell)
# and the widths of both, read in the same step as the tick.
READ_CELLS_OVER_TICKS = r"""
const seen = [];
for (let i = 0; i < arguments[0]; ++i) {
  window.funkenreigen.tick(1);
  for (const cell of document.querySelectorAll('#FollowFields td')) {
    const box = cell.dataset.fields ? cell.firstElementChild : null;
    seen.push({fields: cell.dataset.fields ?? 'unit', text: cell.textContent,
               cell: [cell.scrollWidth, cell.clientWidth],
               box: box && [box.scrollWidth, box.clientWidth, getComputedStyle(box).contain]});
  }
}
const panel = document.getElementById('FollowPanel').getBoundingClientRect();
return {seen, panel: [panel.left, panel.right], view: innerWidth};
"""

READ_PANEL = r"""
const panel = document.getElementById('FollowPanel');
const rows = [...panel.querySelectorAll('td[data-fields]')].map(
    (cell) => [cell.dataset.fields, cell.textContent]);
return {hidden: panel.hidden, title: FollowTitle.textContent, state: FollowState.textContent,
        rows, news: FollowNews.textContent};
"""


def native_reading(example, ticks, slots, size=(WIDTH, HEIGHT)):
    """The desktop program's reading of slots after ticks at the test's seed (particle_reading)."""
    return particle_reading(ARGS.record_tool, example, ticks, slots, SEED, size)


def shown_numbers(text):
    """The numbers of a panel cell as German text shows them; ja/nein as 1/0, a place not yet
    drawn as none."""
    if text == "noch nicht gezeichnet":
        return []
    if text in ("ja", "nein"):
        return [1.0 if text == "ja" else 0.0]
    text = text.replace("−", "-").replace(",", ".")
    return [float(number) for number in re.findall(r"-?\d+(?:\.\d+)?", text)]


def record_numbers(record, fields):
    numbers = []
    for name in fields.split():
        value = record[name]
        if value is None:
            continue
        values = value if isinstance(value, list) else [value]
        numbers += [float(v) for v in values]
    return numbers


class Follow(SessionTestCase):
    site = ARGS.site

    def open_example(self, command, ticks):
        self.assertIs(self.session.open(WIDTH, HEIGHT, seed=SEED), True)
        self.session.click_menu(command)
        self.session.tick(ticks)

    def panel(self):
        return self.session.script(READ_PANEL)

    def assert_panel_shows(self, record, panel, when):
        """Every row the panel shows equals the record to the places shown, and none is
        missing."""
        self.assertTrue(panel["rows"], f"{when}: the panel shows no record")
        shown_fields = {field for fields, _ in panel["rows"] for field in fields.split()}
        self.assertEqual(shown_fields, set(record) - {"kind"}, f"{when}: fields shown")
        for fields, text in panel["rows"]:
            shown, held = shown_numbers(text), record_numbers(record, fields)
            self.assertEqual(len(shown), len(held), f"{when}: {fields} shows {text!r}")
            for s, h in zip(shown, held):
                self.assertLessEqual(abs(s - h), SHOWN_PRECISION,
                                     f"{when}: {fields} shows {text!r}, the program holds {held}")

    @staticmethod
    def press_pixel(reading, height=HEIGHT):
        """The device pixel (from the top left) the slot was drawn in, in a scene height device
        px tall."""
        x, y = reading["window"]
        return math.floor(x), math.floor(height - y)

    def lone_slot(self, example, candidates, size=(WIDTH, HEIGHT)):
        """The first candidate drawn with no other particle near it, and the reading at the
        pick's tick, in a scene of size device px."""
        at_pick = native_reading(example, PICK_TICK, candidates, size)
        for slot in candidates:
            reading = at_pick[slot]
            if reading["window"] is not None and (reading["clearance"] or math.inf) >= CLEARANCE:
                return slot, reading
        self.fail(f"{example}: none of the slots tried is drawn {CLEARANCE} px clear of the "
                  "others at the pick; try others")

    def assert_hint_says(self, picking):
        """The scene's hint, as its description gives it to a screen reader, says what a press
        does: pick the particle drawn nearest while following, else, word for word as before
        following was added, set the launch point."""
        hint = " ".join(self.session.script("return SceneHint.textContent").split())
        if picking:
            self.assertIn(PICKING_HINT, hint)
            self.assertNotIn("Startpunkt", hint, "a press no longer sets the launch point")
        else:
            self.assertEqual(hint, LAUNCH_POINT_HINT)
        self.assertIn(hint, self.ax("#scene")["description"], "the scene's description")

    def test_press_picks_the_particle_and_the_panel_follows_its_record(self):
        for command, example, candidates in EXAMPLES:
            with self.subTest(example=example):
                slot, at_pick = self.lone_slot(example, candidates)
                later = native_reading(example, PICK_TICK + FOLLOW_TICKS, [slot])[slot]
                self.open_example(command, PICK_TICK)
                self.session.click("#FollowToggle")
                self.session.press_scene(*self.press_pixel(at_pick))
                panel = self.panel()
                self.assertFalse(panel["hidden"])
                self.assertEqual(panel["title"], f"Teilchen {slot}", "the slot picked")
                self.assertIn(f"Teilchen {slot} verfolgt", panel["news"], "the pick is said")
                self.assert_panel_shows(at_pick["record"], panel, f"tick {PICK_TICK}")

                # Tick by tick, as single steps give them.
                for _ in range(FOLLOW_TICKS):
                    self.session.tick(1)
                panel = self.panel()
                self.assert_panel_shows(later["record"], panel,
                                        f"tick {PICK_TICK + FOLLOW_TICKS}")
                rebirths = [tick for tick in later["rebirths"] if tick > PICK_TICK]
                self.assertTrue(rebirths, f"{example}: slot {slot} is never born again; "
                                          "follow it longer")
                said = f"neu geboren in Tick {rebirths[-1]}"
                self.assertIn(said, panel["state"])
                self.assertIn(said, panel["news"], "the rebirth is said")
                self.assertEqual(panel["title"], f"Teilchen {slot}", "the same slot goes on")

    def test_a_press_moves_the_launch_point_only_while_not_following(self):
        scene_description = "return SceneDescription.textContent"
        for following in (False, True):
            with self.subTest(following=following):
                self.open_example("Feuerwerk", 5)
                if following:
                    self.session.click("#FollowToggle")
                self.session.press_scene(60, 60)
                self.session.tick(1)
                description = self.session.script(scene_description)
                self.assertEqual("Startpunkt links oben" in description, not following,
                                 description)
                # No spark flies near the scene's corner yet: following, the press picks none.
                panel = self.panel()
                self.assertTrue(panel["hidden"])
                self.assertEqual(panel["news"], "Hier ist kein Teilchen in der Nähe gezeichnet."
                                 if following else "")
                self.assert_hint_says(picking=following)

    def test_switching_off_or_another_example_stops_following(self):
        for stop in ("switch", "menu"):
            with self.subTest(stop=stop):
                self.open_example("Fontaene", PICK_TICK)
                self.session.click("#FollowToggle")
                self.session.press_scene(WIDTH // 2, HEIGHT // 2)
                self.assertFalse(self.panel()["hidden"])
                if stop == "switch":
                    self.session.click("#FollowToggle")
                else:
                    self.session.click_menu("Feuer")
                self.session.tick(1)
                self.assertTrue(self.panel()["hidden"], f"still following after the {stop}")
                pressed = self.session.element("#FollowToggle").get_attribute("aria-pressed")
                self.assertEqual(pressed, "false" if stop == "switch" else "true")
                # Another example keeps the switch on: a press there picks again.
                self.assert_hint_says(picking=stop == "menu")

    def test_a_tap_on_a_phone_picks_the_particle_nearest_it(self):
        # The fountain: where its points are drawn depends on the scene's size in device px
        # alone, which the desktop's reading then takes (the phone's narrow layout caps the
        # page's backing store; the fireworks' launch point would also follow the ratio).
        width, height, scale = PHONE
        with site_session(self.site, scale=scale, touch=True) as phone:
            self.assertIs(phone.open(width, height, whole_page=True), True)
            phone.click_menu("Fontaene")
            phone.tick(PICK_TICK)
            phone.click("#FollowToggle")
            # Clicking the switch below the scene scrolled the page: back to the scene.
            scene = phone.script(
                "scrollTo(0, 0); const c = document.getElementById('scene'),"
                " r = c.getBoundingClientRect();"
                " return {size: [c.width, c.height], left: r.left, top: r.top, css: r.width}")
            slot, at_pick = self.lone_slot("fountain", EXAMPLES[0][2], scene["size"])
            ratio = scene["size"][0] / scene["css"]
            x, y = self.press_pixel(at_pick, scene["size"][1])
            left, top = scene["left"] + (x + 0.5) / ratio, scene["top"] + (y + 0.5) / ratio
            self.assertEqual(phone.script(
                "return document.elementFromPoint(arguments[0], arguments[1]).id", left, top),
                "scene", "the slot's place is not in the scene the phone shows")
            phone.tap(left, top)
            panel = phone.script(READ_PANEL)
            self.assertEqual(panel["title"], f"Teilchen {slot}", "the slot the tap picked")
            self.assert_panel_shows(at_pick["record"], panel, f"tapped at tick {PICK_TICK}")

    def test_embedded_record_lays_out_each_number_alone_and_cuts_none(self):
        """In the guide's embedded form each value stands in a box with size and layout
        containment, so that a changed number lays out that box alone, and no value or unit is
        wider than its cell, tick after tick; the panel within the frame."""
        width, height = EMBEDDED_FRAME
        for example, query in EMBEDDED_FOLLOWS:
            with self.subTest(example=example):
                self.assertIs(self.session.open(width, height, seed=SEED, whole_page=True,
                                                query=f"embed=pace,follow&example={query}"), True)
                read = self.session.script(READ_CELLS_OVER_TICKS, EMBEDDED_TICKS)
                self.assertTrue(0 <= read["panel"][0] and read["panel"][1] <= read["view"], read)
                self.assertTrue(read["seen"], "no record shown")
                for cell in read["seen"]:
                    scroll, client = cell["cell"]
                    self.assertLessEqual(scroll, client, f"cut: {cell}")
                    if cell["box"] is not None:
                        scroll, client, contain = cell["box"]
                        self.assertLessEqual(scroll, client, f"cut: {cell}")
                        self.assertTrue({"size", "layout"} <= set(contain.split()),
                                        f"laid out with the table: {cell}")

    def test_keyboard_alone_follows_with_names_a_screen_reader_reads(self):
        slot, at_pick = self.lone_slot("fountain", EXAMPLES[0][2])
        self.open_example("Fontaene", PICK_TICK)
        driver = self.session.driver
        keys = lambda *k: ActionChains(driver).send_keys(*k).perform()  # noqa: E731
        self.session.script("document.querySelector('#Fontaene').focus()")
        keys("v")
        toggle = self.session.element("#FollowToggle")
        self.assertEqual(toggle.get_attribute("aria-pressed"), "true", "V switches it on")
        self.assertEqual(toggle.accessible_name, "Teilchen verfolgen")
        self.assertEqual(toggle.get_attribute("aria-keyshortcuts"), "V")
        # Tab onto the scene, past the pace's bar (Anhalten, Tempo, the switch, Aufrufe, the link): the
        # cursor starts at the launch point (device px at scale 1).
        self.session.script("document.querySelector('#Fontaene').focus()")
        keys(Keys.TAB, Keys.TAB, Keys.TAB, Keys.TAB, Keys.TAB, Keys.TAB)
        self.assertEqual(self.session.script("return document.activeElement.id"), "scene")
        start = self.session.script(
            "const c = SceneCursor; return [parseFloat(c.style.left) - scene.offsetLeft,"
            " parseFloat(c.style.top) - scene.offsetTop]")
        target = self.press_pixel(at_pick)
        # Ten pixels an arrow key, one with Shift.
        moves = ActionChains(driver)
        for delta, less, more in ((target[0] - round(start[0]), Keys.ARROW_LEFT, Keys.ARROW_RIGHT),
                                  (target[1] - round(start[1]), Keys.ARROW_UP, Keys.ARROW_DOWN)):
            key = more if delta > 0 else less
            moves.send_keys(*[key] * (abs(delta) // 10))
            moves.key_down(Keys.SHIFT).send_keys(*[key] * (abs(delta) % 10)).key_up(Keys.SHIFT)
        moves.send_keys(Keys.ENTER).perform()
        panel = self.panel()
        self.assertEqual(panel["title"], f"Teilchen {slot}", "Enter picks at the cursor")
        self.assert_panel_shows(at_pick["record"], panel, "picked by keyboard")
        # The panel is named by its heading; its rows by their German words and field names.
        named = WebDriverWait(driver, 10).until(
            lambda _: self.session.element("#FollowPanel").accessible_name)
        self.assertEqual(named, f"Teilchen {slot}")
        header = self.session.element("#FollowFields th").accessible_name
        self.assertEqual(" ".join(header.split()), "Ort in der Fontäne Position")
        ActionChains(driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        keys("v")
        self.assertEqual(toggle.get_attribute("aria-pressed"), "false", "V switches it off")
        self.assertTrue(self.panel()["hidden"])


if __name__ == "__main__":
    unittest.main(argv=UNITTEST_ARGV)
