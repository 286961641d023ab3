"""The page from the keyboard alone and through a screen reader's eyes: Tab in the order the eye
reads the layout (wide and narrow), the menu bar one Tab stop with arrow keys between its
entries, each example chosen, every kind of control changed, the launch point set with the
scene's cursor as a click sets it; the accessible names and the scene's description as
Chromium's accessibility tree gives them (CDP Accessibility.getPartialAXTree), the description
following what changes."""

import os
import sys
import unittest

import numpy
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.wait import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page import SessionTestCase, parse_arguments  # noqa: E402

ARGS, UNITTEST_ARGV = parse_arguments()

# The Tab stops with the fireworks' panel shown, as the eye reads the wide layout: the menu, the
# pace's controls, the follow switch and the frame's calls at the right of its row (Ein Schritt is a stop only while paused), the scene,
# then the desktop's three columns from the top (left, middle, right), in a group from the top,
# left before right. A radio group is one stop. On a narrow page the pace's controls follow the
# groups.
PACE_STOPS = ["PauseButton", "PaceChoice", "FollowToggle", "CallsToggle", "CopyLink"]
GROUP_STOPS = ["CheckBox1", "SpinEdit1", "CheckBox2", "RadioGroup1", "RadioGroup2",
               "SpinEdit2", "SpinEdit3", "SpinEdit4", "SpinEdit5", "Panel5:colours",
               "RadioGroup3", "Wert1", "Wert2", "Wert3"]
TAB_ORDER = ["Fontaene", *PACE_STOPS, "scene", *GROUP_STOPS]
NARROW_TAB_ORDER = ["Fontaene", "scene", *GROUP_STOPS, *PACE_STOPS]

# Every field's accessible name, as a screen reader says it.
NAMES = {
    "#SpinEdit1 input": "Geschwindigkeit", "#Wert1 input": "Value1=", "#Wert2 input": "Value2=",
    "#Wert3 input": "Value3=", "#SpinEdit2 input": "Partikelzahl",
    "#SpinEdit3 input": "Partikelgröße", "#SpinEdit4 input": "Flugbereich",
    "#SpinEdit5 input": "Fluggeschwindigkeit",
    "#CheckBox1 input": "Koordinatenachsen ein / aus", "#CheckBox2 input": "Bewegung aus / ein",
    "#RadioGroup1": "Bewegungen", "#RadioGroup2": "Projektionsart", "#RadioGroup3": "Blickpunkt",
    "#RadioGroup3 input[value='1']": "Blick von vorn, rechts",
    "#RadioButton6 input": "blauer Effekt", "#Panel5": "Daten für das Feuerwerk",
    "#MenuBar": "Menü", "#Feuerwerk": "Beispiel 4.31 (Feuerwerk)", "#scene": "Szene",
    "#FollowToggle": "Teilchen verfolgen",
}

# The focused control: its id, or group:name for a radio button without one; and its place.
FOCUSED = r"""
const e = document.activeElement;
if (e === null || e === document.body)
  return ['body', 0, 0];
const owner = e.closest('.spin-edit, .check-box, .radio-group, .group, [id]');
let id = owner.id;
if (e.type === 'radio' && !owner.classList.contains('radio-group'))
  id = owner.closest('.group').id + ':' + e.name;
const r = e.getBoundingClientRect();
return [id, r.left + scrollX, r.top + scrollY];
"""


class Keyboard(SessionTestCase):
    site = ARGS.site

    def keys(self, *keys):
        ActionChains(self.session.driver).send_keys(*keys).perform()

    def focused(self):
        return self.session.script(FOCUSED)

    def wait_for_description(self, expected):
        WebDriverWait(self.session.driver, 10).until(
            lambda _: expected in (self.ax("#scene")["description"] or ""),
            f"the scene's description never said {expected!r}: {self.ax('#scene')}")

    def open_with_every_group(self, width, height):
        self.assertIs(self.session.open(width, height), True)
        self.session.click_menu("Feuerwerk")
        self.session.tick(1)
        self.session.script("document.activeElement.blur(); window.scrollTo(0, 0)")

    def focus_menu(self):
        """The focus on the menu bar, the first Tab stop, as a Tab into the page puts it."""
        self.session.script("document.querySelector("
                            "'#MenuBar [role=menuitem]:not([tabindex=\"-1\"])').focus()")

    def tab_stops(self):
        self.focus_menu()
        stops = [self.focused()]
        for _ in range(len(TAB_ORDER) + 3):
            self.keys(Keys.TAB)
            stop = self.focused()
            if stop[0] in ("body", stops[0][0]):
                break
            stops.append(stop)
        return stops

    def tab_to(self, stop):
        self.focus_menu()
        for _ in range(len(TAB_ORDER)):
            if self.focused()[0] == stop:
                return
            self.keys(Keys.TAB)
        self.fail(f"Tab never reached {stop}")

    def select_all_and_type(self, *keys):
        ActionChains(self.session.driver).key_down(Keys.CONTROL).send_keys("a") \
            .key_up(Keys.CONTROL).send_keys(*keys).perform()

    def test_tab_follows_the_layout(self):
        for width, height, narrow, order in ((1280, 781, False, TAB_ORDER),
                                             (600, 500, True, NARROW_TAB_ORDER)):
            with self.subTest(size=f"{width}x{height}"):
                self.open_with_every_group(width, height)
                self.assertEqual(self.session.script(
                    "return document.documentElement.classList.contains('narrow')"), narrow)
                stops = self.tab_stops()
                self.assertEqual([stop[0] for stop in stops], order)
                if narrow:
                    # One flow: each stop below the last, or beside it to the right.
                    for (a, ax, ay), (b, bx, by) in zip(stops[3:], stops[4:]):
                        self.assertTrue(by > ay or (by == ay and bx > ax), f"{a} then {b}")
                else:
                    # Columns: a stop left of the last one only at a new column's top.
                    for (a, ax, ay), (b, bx, by) in zip(stops[3:], stops[4:]):
                        self.assertTrue(by > ay or bx > ax, f"{a} then {b}")

    def test_menu_bar_is_one_stop_with_arrow_keys(self):
        session = self.session
        self.assertIs(session.open(1000, 681), True)
        self.focus_menu()
        self.assertEqual(self.focused()[0], "Fontaene")
        for key, expected in ((Keys.ARROW_RIGHT, "Feuer"), (Keys.ARROW_RIGHT, "Feuerwerk"),
                              (Keys.ARROW_RIGHT, "Ende1"), (Keys.ARROW_RIGHT, "Fontaene"),
                              (Keys.ARROW_LEFT, "Ende1"), (Keys.HOME, "Fontaene"),
                              (Keys.END, "Ende1")):
            self.keys(key)
            self.assertEqual(self.focused()[0], expected)
        self.keys(Keys.TAB)
        self.assertEqual(self.focused()[0], PACE_STOPS[0], "the menu bar is one Tab stop")
        ActionChains(session.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB) \
            .key_up(Keys.SHIFT).perform()
        self.assertEqual(self.focused()[0], "Ende1", "back to the entry last chosen")

    def test_every_example_and_control_from_the_keyboard(self):
        session = self.session
        self.assertIs(session.open(1000, 681), True)
        self.focus_menu()
        for right, description in ((0, "Fontäne: Blick von vorn, Perspektivprojektion"),
                                   (1, "Feuer: "), (1, "Feuerwerk: 100 Funken")):
            self.keys(*[Keys.ARROW_RIGHT] * right, Keys.ENTER)
            self.wait_for_description(description)
        session.tick(1)  # the fireworks' panel shows with the next frame
        self.wait_for_description("Feuerwerk: 100 Funken, Farbwahl Feuer-Effekt")
        self.assertEqual(session.script("return document.title"), "Feuerwerk – Funkenreigen")

        self.tab_to("SpinEdit2")  # a spin edit: typed and stepped
        self.select_all_and_type("49", Keys.ARROW_UP)
        self.assertEqual(session.field_text("SpinEdit2"), "50")
        self.wait_for_description("Feuerwerk: 50 Funken")
        self.assertEqual(self.ax("#SpinEdit2 input")["name"], "Partikelzahl",
                         "the name stays when the field's text changes")
        self.tab_to("Panel5:colours")  # a radio group: the arrow keys choose
        self.keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
        self.wait_for_description("Farbwahl starker Rauch")
        self.tab_to("CheckBox1")  # a check box: Space
        self.keys(Keys.SPACE)
        self.assertTrue(session.element("#CheckBox1 input").is_selected())
        self.tab_to("RadioGroup2")
        self.keys(Keys.ARROW_DOWN)
        self.assertTrue(session.element("#RadioGroup2 input[value='1']").is_selected())

    def test_launch_point_from_the_scene_cursor_as_a_click_sets_it(self):
        session = self.session

        def fireworks_after(press):
            self.assertIs(session.open(1000, 681), True)
            session.click_menu("Feuerwerk")
            press()
            return session.tick_and_read(8)

        def by_keyboard():
            self.focus_menu()
            self.tab_to("scene")
            self.assertTrue(session.element("#SceneCursor").is_displayed(), "a visible cursor")
            self.assertTrue(session.element("#SceneHint").is_displayed(), "what a press does")
            # From the launch point (500, 350) 300 px left and 250 up, to (200, 100).
            self.keys(*[Keys.ARROW_LEFT] * 30, *[Keys.ARROW_UP] * 25, Keys.ENTER)

        unpressed = fireworks_after(lambda: None)
        keyed = fireworks_after(by_keyboard)
        self.wait_for_description("Startpunkt links oben")
        clicked = fireworks_after(lambda: session.click_at(200, 100 + 19))
        self.assertFalse(numpy.array_equal(unpressed, clicked), "the click moves the launch point")
        self.assertTrue(numpy.array_equal(keyed, clicked), "Enter presses where the cursor is")

    def test_names_and_the_scene_in_the_accessibility_tree(self):
        self.open_with_every_group(1000, 681)
        for selector, name in NAMES.items():
            with self.subTest(selector=selector):
                self.assertEqual(" ".join(self.ax(selector)["name"].split()), name)
        scene = self.ax("#scene")
        self.assertTrue(scene["focusable"], "the scene takes the focus")
        self.assertIn("Feuerwerk: 100 Funken, Farbwahl Feuer-Effekt, Startpunkt",
                      scene["description"])
        self.assertIn("Startpunkt des Feuerwerks", scene["description"], "what a press does")
        # The caption boxes only label: no text field, not focusable.
        for box in ("Edit1", "Edit2", "Edit4", "Edit5", "Edit6", "Edit7"):
            with self.subTest(box=box):
                node = self.ax(f"#{box}")
                self.assertNotEqual(node["role"], "textbox")
                self.assertFalse(node.get("focusable"), f"{box} is a Tab stop")
        self.session.click("#RadioGroup3 input[value='2']")
        self.session.click_menu("Fontaene")
        self.wait_for_description("Fontäne: Blick von vorn, oben, Perspektivprojektion")
        live = self.session.script("return SceneDescription.getAttribute('aria-live')")
        self.assertEqual(live, "polite", "changes are said")

    def announced_after(self, *keys):
        """What the page says after the keys, pressed with the focus on no field."""
        self.session.script("document.activeElement.blur();"
                            "document.getElementById('Announcement').textContent = ''")
        self.keys(*keys)
        said = []
        WebDriverWait(self.session.driver, 10).until(lambda _: said.append(self.session.script(
            "return document.getElementById('Announcement').textContent")) or said[-1])
        return said[-1]

    def test_each_key_says_what_it_did_or_why_it_did_nothing(self):
        self.assertIs(self.session.open(640, 400, query="example=fireworks:3"), True)
        pick = "Teilchen verfolgen ein: Ein Klick oder Tippen in die Szene wählt das Teilchen"
        for key, said in [
                ("n", "Ein Schritt geht nur angehalten; P hält an."),
                ("p", "Angehalten bei Tick 3; N geht einen Schritt, P weiter."),
                ("n", "Ein Schritt: Tick 4."),
                ("t", "Tempo 1/2."),
                ("T", "Tempo 1/4."),
                ("v", pick),
                (Keys.ESCAPE, "Teilchen verfolgen aus."),
                (Keys.ESCAPE, "Esc: Es wird kein Teilchen verfolgt."),
                ("P", "Weiter: die Szene läuft."),
        ]:
            with self.subTest(key=key, said=said):
                self.assertTrue(self.announced_after(key).startswith(said))
        live = self.session.script("return Announcement.getAttribute('aria-live')")
        self.assertEqual(live, "polite")

    def test_escape_lets_go_of_the_followed_particle(self):
        self.assertIs(self.session.open(640, 400, query="example=fire:5&follow=17"), True)
        self.assertEqual(self.announced_after(Keys.ESCAPE),
                         "Teilchen 17 losgelassen; ein Klick in die Szene wählt ein anderes.")
        self.assertEqual(self.session.script("return FollowTitle.textContent"),
                         "Kein Teilchen verfolgt")
        self.session.after_two_frames()
        self.assertNotIn("follow=", self.session.script("return location.search"))

    def test_the_menu_marks_the_example_shown(self):
        self.assertIs(self.session.open(640, 400, query="example=fountain:2"), True)
        for command in ["Fontaene", "Feuerwerk", "Feuer"]:
            with self.subTest(command=command):
                if command != "Fontaene":
                    self.session.click_menu(command)
                marked = self.session.script(
                    "return [...document.querySelectorAll('#MenuBar [aria-current=true]')]"
                    ".map((e) => [e.id, getComputedStyle(e).textDecorationLine])")
                self.assertEqual(marked, [[command, "underline"]])

    def test_the_description_follows_the_registry(self):
        self.assertIs(self.session.open(640, 400, query="example=fire:2"), True)
        self.session.click("#RegistryButton")
        field = self.session.element("#RegistryPanel input[data-name='PLife']")
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("2", Keys.ENTER)
        self.wait_for_description("Register PLife 2")


if __name__ == "__main__":
    unittest.main(argv=UNITTEST_ARGV)
