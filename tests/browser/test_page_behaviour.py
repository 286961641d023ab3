"""The page used as a user uses it: spin edits given any text and stepped by their arrows, the
menu clearing the value fields, check boxes, a press of any button on the scene, the fireworks'
panel following the example, a window resize and a changed device pixel ratio, the timer, Ende,
a browser without WebGL, and nothing loaded from elsewhere. States are compared by the frame
read back from the page, between two pages given the same seed."""

import os
import sys
import time
import unittest

import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import set_viewport  # noqa: E402
from page import MENU_HEIGHT, parse_arguments, site_session  # noqa: E402

ARGS, UNITTEST_ARGV = parse_arguments()

WIDTH, HEIGHT = 640, 400
INT32_MAX, INT32_MIN = 2**31 - 1, -(2**31)
NO_WEBGL = "Dieser Browser kann kein WebGL 2 darstellen; Funkenreigen braucht es."
ENDED = "Funkenreigen ist beendet; die Seite neu laden startet es wieder."


def frame_after(session, actions, seed=1):
    """The frame a fresh page shows after actions(session)."""
    assert session.open(WIDTH, HEIGHT, seed=seed) is True
    actions(session)
    return session.read_frame()


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.context = site_session(ARGS.site)
        cls.session = cls.context.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.context.__exit__(None, None, None)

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
                session.tick(25)
            return actions

        plain = frame_after(self.session, fountain_with("0"))
        wide = frame_after(self.session, fountain_with("30"))
        padded = frame_after(self.session, fountain_with(" +30 "))
        self.assertOtherFrame(plain, wide, "Value1 30 must widen the fountain")
        self.assertSameFrame(wide, padded, "' +30 ' is 30, as on the desktop")
        for text in ["3x", "abc", "2147483648", "1e3", "٣٠"]:
            with self.subTest(text=text):
                self.assertSameFrame(plain, frame_after(self.session, fountain_with(text)),
                                     f"{text!r} must count as 0")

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
                session.tick(6)
            return actions

        def step_up_four(session):
            for _ in range(4):
                session.click("#SpinEdit1 button.up")

        self.assertSameFrame(frame_after(session, turning(step_up_four)),
                             frame_after(session, turning(lambda s: s.type_into("SpinEdit1", "5"))),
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
            session.tick(20)
        plain = frame_after(session, lambda s: (s.click_menu("Fontaene"), s.tick(20)))
        self.assertSameFrame(frame_after(session, typed_then_menu), plain,
                             "Value1 typed before the menu must be gone after it")

    def test_axes_check_box_follows_the_program(self):
        session = self.session
        plain = frame_after(session, lambda s: (s.click_menu("Fontaene"), s.tick(3)))

        def axes(session):
            session.click("#CheckBox1 input")
            self.assertTrue(session.element("#CheckBox1 input").is_selected())
            session.click_menu("Fontaene")
            session.tick(3)
        self.assertOtherFrame(frame_after(session, axes), plain, "the axes must be drawn")

        def axes_twice(session):
            session.click("#CheckBox1 span")
            session.click("#CheckBox1 span")
            self.assertFalse(session.element("#CheckBox1 input").is_selected())
            session.click_menu("Fontaene")
            session.tick(3)
        self.assertSameFrame(frame_after(session, axes_twice), plain,
                             "clicked twice (on the caption), the axes are off again")

    def test_any_button_press_moves_the_launch_point(self):
        session = self.session

        def press_with(button):
            def actions(session):
                session.click_menu("Feuerwerk")
                if button is not None:
                    session.press_scene(120, 90, button=button)
                session.tick(8)
            return actions

        unpressed = frame_after(session, press_with(None))
        left = frame_after(session, press_with(0))
        self.assertOtherFrame(unpressed, left, "a left press must move the launch point")
        for button in (1, 2):
            with self.subTest(button=button):
                self.assertSameFrame(frame_after(session, press_with(button)), left,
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

    def test_resize_sizes_the_scene_and_leaves_the_panels(self):
        session = self.session
        self.assertIs(session.open(WIDTH, HEIGHT), True)
        session.click_menu("Fontaene")
        session.tick(2)
        place = "return document.getElementById('Panel2').getBoundingClientRect().toJSON()"
        panel_before = session.script(place)
        set_viewport(session.driver, 500, 300 + MENU_HEIGHT)
        time.sleep(0.3)
        self.assertEqual(session.script("return [scene.width, scene.height]"), [500, 300])
        frame = session.read_frame()
        self.assertEqual(frame.shape, (300, 500, 3), "the resize draws a frame of the new size")
        self.assertEqual(session.script(place), panel_before, "the panels stay where they were")

    def test_device_pixel_ratio_change_sharpens_the_scene(self):
        session = self.session
        self.assertIs(session.open(WIDTH, HEIGHT), True)
        session.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": WIDTH, "height": HEIGHT + MENU_HEIGHT, "deviceScaleFactor": 2,
            "mobile": False})
        try:
            time.sleep(0.3)
            self.assertEqual(session.script("return [scene.width, scene.height]"),
                             [2 * WIDTH, 2 * HEIGHT])
            self.assertEqual(session.read_frame().shape, (2 * HEIGHT, 2 * WIDTH, 3))
        finally:
            session.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_timer_draws_and_ende_stops(self):
        session = self.session
        self.assertIs(session.open(WIDTH, HEIGHT, timer=True), True)
        session.click_menu("Fontaene")
        first = session.read_frame()
        time.sleep(0.5)
        self.assertOtherFrame(first, session.read_frame(), "the timer must draw new frames")
        session.click_menu("Ende1")
        notice = session.element("#Notice")
        self.assertTrue(notice.is_displayed())
        self.assertEqual(notice.text, ENDED)
        self.assertFalse(session.element("#scene").is_displayed())
        self.assertFalse(session.element("#Fontaene").is_enabled())
        self.assertIsNone(session.read_frame(), "nothing is drawn after Ende")
        self.assertEqual(session.console_errors(), [])

    def test_everything_comes_from_the_page_itself(self):
        session = self.session
        self.assertIs(session.open(WIDTH, HEIGHT, timer=True), True)
        time.sleep(0.3)
        origin = session.script("return location.origin")
        loaded = session.script(
            "return performance.getEntriesByType('resource').map(e => e.name)")
        self.assertTrue(any(name.endswith("funkenreigen.wasm") for name in loaded), loaded)
        self.assertEqual([name for name in loaded if not name.startswith(origin)], [])
        self.assertEqual(session.console_errors(), [], "no console errors (a missing favicon is one)")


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
