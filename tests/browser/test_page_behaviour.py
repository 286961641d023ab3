"""The page used as a user uses it: spin edits given any text and stepped by their arrows, the
menu clearing the value fields, check boxes, a press of any button on the scene, the fireworks'
panel following the example, a window resize sizing the scene, the timer, Ende, a browser without WebGL, and
nothing loaded from elsewhere. (A device scale of 2 from the start is in the reference frames'
scaled cases. A ratio changed while the page runs is not tested: headless Chromium's emulation
of it changes devicePixelRatio without laying the page out at that scale.) States are compared by the frame
read back from the page, between two pages given the same seed."""

import io
import os
import sys
import unittest

import numpy
from PIL import Image
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import set_viewport  # noqa: E402
from page import MENU_HEIGHT, SessionTestCase, parse_arguments, site_session  # noqa: E402

ARGS, UNITTEST_ARGV = parse_arguments()

WIDTH, HEIGHT = 640, 400
INT32_MAX, INT32_MIN = 2**31 - 1, -(2**31)
NO_WEBGL = "Dieser Browser kann kein WebGL 2 darstellen; Funkenreigen braucht es."
ENDED = "Funkenreigen ist beendet; die Seite neu laden startet es wieder."
GROUND = (255, 255, 230)  # the fountain's pale yellow ground (tests/reference/fountain.png)


# Texts typed into a spin edit, and the note beside it saying what counts, or None where the
# text is the value in force (the program's rules: a text that is no 32-bit whole number counts
# as 0, and the fireworks hold 9999 sparks).
WHAT_COUNTS = [
    ("Wert1", "30", None),
    ("Wert1", "-5", None),
    ("Wert1", "abc", "zählt als 0"),
    ("Wert1", "99999999999", "zählt als 0"),
    ("Wert1", " +30 ", "zählt als 30"),
    ("SpinEdit2", "9999", None),
    ("SpinEdit2", "99999999", "99999999 zählt als 9999 (höchstens 9999)"),
    ("SpinEdit2", "-5", "−5 zählt als 0 (mindestens 0)"),
    ("SpinEdit2", "x", "zählt als 0"),
]

# A spin edit's note: its text if shown, its box in the view, and the field's box.
READ_NOTE = r"""
const spinEdit = document.getElementById(arguments[0]);
const note = document.getElementById(spinEdit.querySelector('input').getAttribute('aria-describedby'));
const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
return {text: note.getClientRects().length ? note.textContent : null, box: box(note),
        field: box(spinEdit), view: [innerWidth, innerHeight]};
"""


def frame_after(session, actions, ticks, seed=1):
    """The frame a fresh page draws in its last tick, after actions(session) and ticks ticks."""
    assert session.open(WIDTH, HEIGHT, seed=seed) is True
    actions(session)
    return session.tick_and_read(ticks)


class Page(SessionTestCase):
    site = ARGS.site

    def assertSameFrame(self, a, b, message):
        self.assertTrue(numpy.array_equal(a, b), message)

    def assertOtherFrame(self, a, b, message):
        self.assertFalse(numpy.array_equal(a, b), message)

    def test_value_field_text_counts_as_the_desktop_reads_it(self):
        # Value1 widens the fountain: text that is no 32-bit number counts as 0.
        def fountain_with(text):
            def actions(session):
                session.click_menu("Fontaene")
                session.type_into("Wert1", text)
                self.assertEqual(session.field_text("Wert1"), text, "the field keeps any text")
            return actions

        plain = frame_after(self.session, fountain_with("0"), 25)
        wide = frame_after(self.session, fountain_with("30"), 25)
        padded = frame_after(self.session, fountain_with(" +30 "), 25)
        self.assertOtherFrame(plain, wide, "Value1 30 must widen the fountain")
        self.assertSameFrame(wide, padded, "' +30 ' is 30, as on the desktop")
        for text in ["3x", "abc", "2147483648", "1e3", "٣٠"]:
            with self.subTest(text=text):
                self.assertSameFrame(plain, frame_after(self.session, fountain_with(text), 25),
                                     f"{text!r} must count as 0")

    def test_a_field_says_what_counts_where_its_text_is_not_the_value(self):
        """Beside the field, whole on the page and heard with it; the scene's description says
        the sparks drawn, not the text typed."""
        session = self.session
        self.assertIs(session.open(1280, 800 - MENU_HEIGHT), True)
        session.click_menu("Feuerwerk")
        session.tick(1)
        for field, text, counts in WHAT_COUNTS:
            with self.subTest(field=field, text=text):
                session.type_into(field, text)
                note = session.script(READ_NOTE, field)
                self.assertEqual(note["text"], counts)
                self.assertEqual(self.ax(f"#{field} input")["description"] or None, counts)
                if counts:
                    left, top, right, bottom = note["box"]
                    self.assertTrue(0 <= left and right <= note["view"][0] and
                                    bottom <= note["view"][1], f"off the page: {note}")
                    self.assertTrue(abs(top - note["field"][1]) < 1 and (
                        left >= note["field"][2] or right <= note["field"][0]),
                                    f"not beside its field: {note}")
        session.type_into("SpinEdit2", "99999999")
        session.after_two_frames()
        description = session.script("return SceneDescription.textContent")
        self.assertTrue(description.startswith("Feuerwerk: 9999 Funken,"), description)
        # Stepped or cleared by the menu, the field shows its value again, and the note goes.
        session.type_into("Wert1", "abc")
        session.click("#Wert1 button.up")
        self.assertIsNone(session.script(READ_NOTE, "Wert1")["text"])
        session.type_into("Wert2", "x")
        session.click_menu("Fontaene")
        self.assertIsNone(session.script(READ_NOTE, "Wert2")["text"])
        # The guide's disc count keeps one disc at least and the flame's 500 at most.
        self.assertIs(session.open(900, 500, query="embed=discs&example=fire:3"), True)
        for text, counts in (("900", "900 zählt als 500 (höchstens 500)"),
                             ("abc", "zählt als 1 (mindestens 1)"), ("20", None)):
            session.type_into("Scheiben", text)
            self.assertEqual(session.script(READ_NOTE, "Scheiben")["text"], counts)

    def test_arrows_and_keys_step_the_value(self):
        session = self.session
        cases = [  # text typed, how it is stepped, text shown after
            ("1", "up", "2"),
            ("abc", "up", "1"),
            ("-5", "down", "-6"),
            (str(INT32_MAX), "up", str(INT32_MAX)),
            (str(INT32_MIN), "down", str(INT32_MIN)),
            ("7", "ArrowUp", "8"),
            ("7", "PageDown", "-3"),
        ]
        self.assertIs(session.open(WIDTH, HEIGHT), True)
        for typed, step, shown in cases:
            with self.subTest(typed=typed, step=step):
                session.type_into("SpinEdit1", typed)
                if step in ("up", "down"):
                    session.click(f"#SpinEdit1 button.{step}")
                else:
                    session.element("#SpinEdit1 input").send_keys(
                        {"ArrowUp": "\ue013", "PageDown": "\ue00f"}[step])
                self.assertEqual(session.field_text("SpinEdit1"), shown)

        # A stepped value is told to the scene as typed text is: the speed turns the fountain.
        def turning(set_speed):
            def actions(session):
                session.click("#RadioGroup1 label[data-index='2'] input")
                set_speed(session)
                session.click_menu("Fontaene")
            return actions

        def step_up_four(session):
            for _ in range(4):
                session.click("#SpinEdit1 button.up")

        self.assertSameFrame(frame_after(session, turning(step_up_four), 6),
                             frame_after(session, turning(lambda s: s.type_into("SpinEdit1", "5")),
                                         6),
                             "four steps up from 1 must turn as 5 typed")

    def test_menu_clears_the_value_fields(self):
        session = self.session
        self.assertIs(session.open(WIDTH, HEIGHT), True)
        for field, text in (("Wert1", "12"), ("Wert2", "x"), ("Wert3", "-4")):
            session.type_into(field, text)
        session.click_menu("Feuer")
        self.assertEqual([session.field_text(f) for f in ("Wert1", "Wert2", "Wert3")],
                         ["0", "0", "0"])

        # ... and tells the scene: the fountain after the menu is the plain fountain.
        def typed_then_menu(session):
            session.type_into("Wert1", "30")
            session.click_menu("Fontaene")
        plain = frame_after(session, lambda s: s.click_menu("Fontaene"), 20)
        self.assertSameFrame(frame_after(session, typed_then_menu, 20), plain,
                             "Value1 typed before the menu must be gone after it")

    def test_axes_check_box_follows_the_program(self):
        session = self.session
        plain = frame_after(session, lambda s: s.click_menu("Fontaene"), 3)

        def axes(session):
            session.click("#CheckBox1 input")
            self.assertTrue(session.element("#CheckBox1 input").is_selected())
            session.click_menu("Fontaene")
        self.assertOtherFrame(frame_after(session, axes, 3), plain, "the axes must be drawn")

        def axes_twice(session):
            session.click("#CheckBox1 span")
            session.click("#CheckBox1 span")
            self.assertFalse(session.element("#CheckBox1 input").is_selected())
            session.click_menu("Fontaene")
        self.assertSameFrame(frame_after(session, axes_twice, 3), plain,
                             "clicked twice (on the caption), the axes are off again")

    def test_any_button_press_moves_the_launch_point(self):
        session = self.session

        def press_with(button):
            def actions(session):
                session.click_menu("Feuerwerk")
                if button is not None:
                    session.press_scene(300, 60, button=button)
            return actions

        unpressed = frame_after(session, press_with(None), 8)
        left = frame_after(session, press_with(0), 8)
        self.assertOtherFrame(unpressed, left, "a left press must move the launch point")
        for button in (1, 2):
            with self.subTest(button=button):
                self.assertSameFrame(frame_after(session, press_with(button), 8), left,
                                     "every button's press moves it alike")

    def test_fireworks_panel_follows_the_example(self):
        session = self.session
        self.assertIs(session.open(WIDTH, HEIGHT), True)
        panel = session.element("#Panel5")
        self.assertFalse(panel.is_displayed())
        for command, ticks, shown in (("Feuerwerk", 0, False), ("Feuerwerk", 1, True),
                                      ("Feuer", 1, False), ("Feuerwerk", 1, True),
                                      ("Fontaene", 1, False)):
            session.click_menu(command)
            session.tick(ticks)
            self.assertEqual(panel.is_displayed(), shown, f"after {command}, {ticks} ticks")
            self.assertEqual(session.element("#SpinEdit2 input").is_enabled(), shown)

    def test_panels_cut_no_hole_in_the_shown_scene(self):
        # Chromium's software compositor once left out the part of the scene that it took an
        # opaque panel to cover, upside down: at 1280 x 720 the upper scene showed a hole the
        # fireworks panel's shape. The page as shown must be the scene wherever no group lies.
        session = self.session
        self.assertIs(session.open(1280, 720), True)
        session.click_menu("Feuerwerk")
        session.tick(2)
        shown = numpy.asarray(Image.open(io.BytesIO(session.driver.get_screenshot_as_png()))
                              .convert("RGBA"))
        scale = shown.shape[1] / session.script("return window.innerWidth")
        uncovered = numpy.ones(shown.shape[:2], dtype=bool)
        uncovered[:round(MENU_HEIGHT * scale)] = False
        for left, top, right, bottom in session.script(
                "return [...document.querySelectorAll('.group')].filter(g => !g.hidden)"
                ".map(g => { const r = g.getBoundingClientRect();"
                "            return [r.left, r.top, r.right, r.bottom]; })"):
            uncovered[round(top * scale):round(bottom * scale),
                      round(left * scale):round(right * scale)] = False
        holes = numpy.count_nonzero(uncovered & (shown[:, :, 3] != 255))
        self.assertEqual(int(holes), 0, "pixels of the scene are not shown")

    def test_resize_sizes_the_scene(self):
        # (Where the groups go on a resize: test_page_devices.)
        session = self.session
        self.assertIs(session.open(WIDTH, HEIGHT), True)
        session.click_menu("Fontaene")
        session.tick(2)
        set_viewport(session.driver, 500, 300 + MENU_HEIGHT)
        session.wait_for_layout(500, 300 + MENU_HEIGHT)
        # On a page this narrow the menu may wrap its entries; the scene takes the rest.
        height = 300 + MENU_HEIGHT - session.script("return MenuBar.offsetHeight")
        self.assertEqual(session.script("return [scene.width, scene.height]"), [500, height])
        shown = Image.open(io.BytesIO(session.shown_scene())).convert("RGB")
        self.assertEqual(shown.size, (500, height))
        self.assertEqual(shown.getpixel((5, 5)), GROUND, "the resize draws a frame at once")
        self.assertEqual(session.paint_and_read().shape, (height, 500, 3))

    def test_timer_draws_and_ende_stops(self):
        session = self.session
        self.assertIs(session.open(WIDTH, HEIGHT, timer=True), True)
        session.click_menu("Fontaene")
        first = session.shown_scene()
        # However busy the machine, the 100 ms timer draws a new frame well within this.
        try:
            WebDriverWait(session.driver, 20, poll_frequency=0.1).until(
                lambda driver: session.shown_scene() != first)
        except TimeoutException:
            self.fail("the timer must draw new frames")
        session.click_menu("Ende1")
        notice = session.element("#Notice")
        self.assertTrue(notice.is_displayed())
        self.assertEqual(notice.text, ENDED)
        self.assertFalse(session.element("#scene").is_displayed())
        self.assertFalse(session.element("#Fontaene").is_enabled())
        self.assertIsNone(session.tick_and_read(1), "nothing is drawn after Ende")
        self.assertEqual(session.console_errors(), [])

    def test_everything_comes_from_the_page_itself(self):
        session = self.session
        self.assertIs(session.open(WIDTH, HEIGHT, timer=True), True)
        # Read once the document has loaded everything it names and the timer has drawn.
        session.click_menu("Fontaene")
        first = session.shown_scene()
        WebDriverWait(session.driver, 20, poll_frequency=0.1).until(
            lambda driver: driver.execute_script("return document.readyState") == "complete"
            and session.shown_scene() != first)
        origin = session.script("return location.origin")
        loaded = session.script(
            "return performance.getEntriesByType('resource').map(e => e.name)")
        self.assertTrue(any(name.endswith("funkenreigen.wasm") for name in loaded), loaded)
        self.assertEqual([name for name in loaded if not name.startswith(origin)], [])
        # The browser asks for the icon on its own, at a time no page event tells: without the
        # page's own, it asks for /favicon.ico, and its failure is a console error. Asked here.
        icon = session.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "const link = document.querySelector('link[rel~=icon]');"
            "if (!link) { done(null); return; }"
            "fetch(link.href, {cache: 'no-store'}).then("
            "    (r) => done([link.href, r.status]), (e) => done([link.href, String(e)]));")
        self.assertIsNotNone(icon, "the page names its icon")
        self.assertTrue(icon[0].startswith(origin), icon)
        self.assertEqual(icon[1], 200, f"the icon {icon[0]} loads")
        self.assertEqual(session.console_errors(), [], "no console errors")


class PageWithoutWebGL(unittest.TestCase):
    def test_says_so_in_one_sentence(self):
        with site_session(ARGS.site, extra_flags=["--disable-webgl"]) as session:
            self.assertIs(session.open(WIDTH, HEIGHT), False)
            notice = session.element("#Notice")
            self.assertTrue(notice.is_displayed())
            self.assertEqual(notice.text, NO_WEBGL)
            self.assertFalse(session.element("#scene").is_displayed(), "no empty canvas")
            self.assertFalse(session.element("#Panel1").is_displayed())


if __name__ == "__main__":
    unittest.main(argv=UNITTEST_ARGV)
