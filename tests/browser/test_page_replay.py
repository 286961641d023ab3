"""A step back through the recent past, used as a user uses it: "Ein Schritt zurück", its key Z
and the slider show exactly the frame (pixel for pixel), the followed particle's record and the
controls the page showed at that tick, for each example with presses, controls and registry
values given between ticks; going forward again gives the first run's frames; a new input in the
past starts another run from there; the slider reaches more than 200 ticks back; the keyboard
alone, a phone's finger and the accessibility tree reach all of it. And the address
after each kind of change given while an example runs (a control, a registry value, a follow,
a menu command after ticks, a step back) opens the same state in a new page, frame equal."""

import os
import sys
import unittest

import numpy
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from axe import audit, failing, report  # noqa: E402
from chromium import set_viewport  # noqa: E402
from page import MENU_HEIGHT, SessionTestCase, parse_arguments, site_session  # noqa: E402

ARGS, UNITTEST_ARGV = parse_arguments()

WIDTH, HEIGHT = 640, 360  # the scene, CSS px
TICKS = 14

READ_FRAME = "return window.funkenreigen.readFrame()"
# A step back as a click on its button gives it, and the frame it drew, read in the same script
# (the browser clears the canvas once it has shown it).
STEP_BACK_AND_READ = ("document.getElementById('StepBackButton').click();"
                      "return window.funkenreigen.readFrame()")
STEP_BACK_BY_KEY_AND_READ = (
    "document.body.dispatchEvent(new KeyboardEvent('keydown', {key: 'z', bubbles: true}));"
    "return window.funkenreigen.readFrame()")
SLIDE_AND_READ = (
    "const slider = document.getElementById('ReplaySlider');"
    "slider.value = String(arguments[0]); slider.dispatchEvent(new Event('input'));"
    "return window.funkenreigen.readFrame()")
TICK_AND_READ = "window.funkenreigen.tick(1); return window.funkenreigen.readFrame()"


def type_value(session, spin_edit, text):
    """A spin edit's text typed as the address's inputs type it: the field's own input event."""
    session.script("const input = document.querySelector(`#${arguments[0]} input`);"
                   "input.value = arguments[1]; input.dispatchEvent(new Event('input'));",
                   spin_edit, text)


def set_registry(session, name, text):
    session.script(
        "const input = [...document.querySelectorAll('#RegistryTable tbody tr')]"
        "  .find((row) => row.textContent.includes(arguments[0])).querySelector('input');"
        "input.value = arguments[1]; input.dispatchEvent(new Event('change'));", name, text)


# Per example: the slot followed, and what the learner gives after a tick
# (several between the same two ticks).
SESSIONS = {
    "fountain": (7, {
        3: [lambda s: type_value(s, "Wert1", "30"), lambda s: type_value(s, "Wert2", "20")],
        6: [lambda s: s.click("#RadioGroup3 label:nth-of-type(3) input")],
        9: [lambda s: type_value(s, "SpinEdit1", "9"), lambda s: s.click("#CheckBox1 input")],
    }),
    "fire": (17, {
        2: [lambda s: s.click("#RegistryButton"), lambda s: set_registry(s, "PLife", "1,5")],
        5: [lambda s: set_registry(s, "Origin", "0; -2; 0"), lambda s: type_value(s, "Scheiben", "300")],
        8: [lambda s: s.click("#RadioGroup2 label:nth-of-type(2) input")],
    }),
    "fireworks": (3, {
        2: [lambda s: s.press_scene(200, 120), lambda s: type_value(s, "SpinEdit2", "400")],
        5: [lambda s: s.click("#RadioButton5 input"),
            lambda s: type_value(s, "SpinEdit5", "25")],
        8: [lambda s: s.press_scene(420, 260)],
    }),
}


class ReplayTest(SessionTestCase):
    site = ARGS.site

    def record(self):
        return self.session.element("#FollowPanel").text

    def ticks(self):
        return self.session.script("return window.funkenreigen.ticks().ticks")

    def frame(self, source, *args):
        return self.session._frame(self.session.script(source, *args))

    def run_session(self, name):
        """The example's session on a fresh page, its slot followed from the first tick: each
        tick's frame and record, by tick (from 2)."""
        slot, inputs = SESSIONS[name]
        self.assertTrue(self.session.open(WIDTH, HEIGHT, query=f"example={name}:1&follow={slot}"))
        frames, records = {}, {}
        for tick in range(2, TICKS + 1):
            for give in inputs.get(tick - 1, []):
                give(self.session)
            frames[tick] = self.frame(TICK_AND_READ)
            records[tick] = self.record()
        return frames, records

    def assert_frame(self, actual, expected, what):
        self.assertIsNotNone(actual, what)
        differing = numpy.argwhere((actual != expected).any(axis=2))
        self.assertEqual(len(differing), 0,
                         f"{what}: {len(differing)} pixels differ, the first at "
                         f"{differing[0].tolist() if len(differing) else None}")

    def test_each_step_back_shows_the_frame_and_record_of_its_tick(self):
        for name in SESSIONS:
            with self.subTest(example=name):
                frames, records = self.run_session(name)
                for tick in range(TICKS - 1, 2, -1):
                    source = STEP_BACK_BY_KEY_AND_READ if tick % 2 else STEP_BACK_AND_READ
                    frame = self.frame(source)
                    self.assertEqual(self.ticks(), tick)
                    self.assert_frame(frame, frames[tick], f"tick {tick} stepped back to")
                    self.assertEqual(self.record(), records[tick], f"record at tick {tick}")

    def test_forward_again_is_the_first_run(self):
        for name in SESSIONS:
            with self.subTest(example=name):
                frames, records = self.run_session(name)
                self.frame(SLIDE_AND_READ, 2)
                self.assertEqual(self.ticks(), 2)
                for tick in range(3, TICKS + 1):
                    self.assert_frame(self.frame(TICK_AND_READ), frames[tick],
                                      f"tick {tick} run again")
                    self.assertEqual(self.record(), records[tick], f"record at tick {tick}")

    def test_the_point_size_the_fireworks_left_is_shown_again(self):
        # The fountain draws with the point size the last fireworks frame left in force: 7 px
        # at tick 6, 2 px when the step back starts.
        self.assertTrue(self.session.open(WIDTH, HEIGHT, query="example=fireworks:1"))
        type_value(self.session, "SpinEdit3", "7")
        self.session.tick(3)
        self.session.click_menu("Fontaene")
        frames = {}
        for tick in range(5, 9):
            frames[tick] = self.frame(TICK_AND_READ)
        self.session.click_menu("Feuerwerk")
        type_value(self.session, "SpinEdit3", "2")
        self.session.tick(2)
        self.assert_frame(self.frame(SLIDE_AND_READ, 6), frames[6], "the fountain at tick 6")

    def test_controls_show_what_was_in_force_at_the_tick(self):
        self.run_session("fountain")
        self.assertEqual(self.session.field_text("Wert1"), "30")
        self.frame(SLIDE_AND_READ, 3)
        self.assertEqual(self.session.field_text("Wert1"), "0")
        self.assertEqual(self.session.field_text("SpinEdit1"), "1")
        self.assertFalse(self.session.element("#CheckBox1 input").is_selected())
        self.frame(SLIDE_AND_READ, TICKS)
        self.assertEqual(self.session.field_text("Wert1"), "30")
        self.assertEqual(self.session.field_text("SpinEdit1"), "9")
        self.assertTrue(self.session.element("#CheckBox1 input").is_selected())

    def test_a_new_input_in_the_past_starts_another_run(self):
        frames, _ = self.run_session("fireworks")
        self.frame(SLIDE_AND_READ, 4)
        type_value(self.session, "SpinEdit2", "50")
        self.session.after_two_frames()
        slider = self.session.element("#ReplaySlider")
        self.assertEqual(slider.get_attribute("max"), "4")
        later = [self.frame(TICK_AND_READ) for _ in range(6)]
        self.assertTrue((later[-1] != frames[10]).any(), "the old future ran on")
        # The new run is replayable in its turn.
        self.assert_frame(self.frame(SLIDE_AND_READ, 7), later[2], "tick 7 of the new run")

    def test_a_resize_in_the_past_keeps_the_future(self):
        self.assertTrue(self.session.open(WIDTH, HEIGHT, query="example=fireworks:1"))
        self.session.tick(4)
        type_value(self.session, "SpinEdit2", "500")
        self.session.tick(6)
        self.frame(SLIDE_AND_READ, 3)
        self.assertEqual(self.session.field_text("SpinEdit2"), "100")
        set_viewport(self.session.driver, WIDTH - 40, HEIGHT + MENU_HEIGHT)
        self.session.wait_for_layout(WIDTH - 40, HEIGHT + MENU_HEIGHT)
        self.assertEqual(self.session.element("#ReplaySlider").get_attribute("max"), "11")
        # Forward again, through the control changed after tick 5.
        self.session.tick(8)
        self.assertEqual(self.ticks(), 11)
        self.assertEqual(self.session.field_text("SpinEdit2"), "500")
        self.assertIn("500 Funken", self.session.script(
            "return document.getElementById('SceneDescription').textContent"))

    def test_slider_reaches_more_than_200_ticks_back(self):
        self.assertTrue(self.session.open(WIDTH, HEIGHT))
        self.session.click_menu("Feuerwerk")
        self.session.tick(40)
        kept = self.frame(TICK_AND_READ)
        self.session.press_scene(300, 100)
        self.session.tick(230)
        slider = self.session.element("#ReplaySlider")
        self.assertEqual(slider.get_attribute("min"), "1")
        self.assertEqual(slider.get_attribute("max"), "271")
        self.assert_frame(self.frame(SLIDE_AND_READ, 41), kept, "tick 41, 230 ticks back")

    # ---- The keyboard, a finger, the accessibility tree ----

    def announced(self):
        self.session.after_two_frames()
        return self.session.script("return document.getElementById('Announcement').textContent")

    def test_keyboard_alone_steps_back_and_is_told_each_step(self):
        self.assertTrue(self.session.open(WIDTH, HEIGHT, query="example=fountain:6&follow=7"))
        keys = ActionChains(self.session.driver)
        self.session.element("body").click()
        keys.send_keys("z").perform()
        self.assertEqual(self.announced(), "Ein Schritt zurück: Tick 5.")
        self.assertEqual(self.ticks(), 5)
        # Tab reaches the button and then the slider, in the record after its table.
        for _ in range(60):
            if self.session.script("return document.activeElement.id") == "StepBackButton":
                break
            keys.send_keys(Keys.TAB).perform()
        self.assertEqual(self.session.script("return document.activeElement.id"),
                         "StepBackButton")
        keys.send_keys(Keys.ENTER).perform()
        self.assertEqual(self.announced(), "Ein Schritt zurück: Tick 4.")
        keys.send_keys(Keys.TAB).perform()
        self.assertEqual(self.session.script("return document.activeElement.id"), "ReplaySlider")
        keys.send_keys(Keys.ARROW_LEFT).perform()
        self.assertEqual(self.ticks(), 3)
        keys.send_keys(Keys.END).perform()
        self.assertEqual(self.ticks(), 6)
        keys.send_keys(Keys.HOME).perform()
        self.assertEqual(self.ticks(), 1)
        keys.send_keys("z").perform()
        self.assertEqual(self.announced(), "Kein Schritt zurück: die Szene steht beim ersten Tick.")
        self.assertEqual(self.ax("#StepBackButton")["name"], "Ein Schritt zurück (Z)")
        self.assertEqual(self.ax("#StepBackButton")["keyshortcuts"], "Z")
        self.session.after_two_frames()
        slider = self.ax("#ReplaySlider")
        self.assertEqual((slider["role"], slider["name"]), ("slider", "Tick"))
        self.assertEqual((slider["valuemin"], slider["valuetext"], slider["valuemax"]),
                         (1, "1", 6))
        problems = failing(audit(self.session.driver), {})
        self.assertEqual(problems, [], report(problems))

    def test_a_tap_on_a_phone_steps_back(self):
        with site_session(ARGS.site, scale=3, touch=True) as phone:
            self.assertTrue(phone.open(390, 844, whole_page=True,
                                       query="example=fire:8&follow=17"))
            phone.tick(2)
            record = phone.element("#FollowPanel").text
            phone.tick(1)
            phone.script("document.getElementById('StepBackButton').scrollIntoView({block: 'center'})")
            phone.after_two_frames()
            box = phone.script("const r = document.getElementById('StepBackButton')"
                               "  .getBoundingClientRect(); return [r.x, r.y, r.width, r.height]")
            self.assertGreaterEqual(min(box[2], box[3]), 24, "a finger's target")
            phone.tap(box[0] + box[2] / 2, box[1] + box[3] / 2)
            phone.after_two_frames()
            self.assertEqual(phone.script("return window.funkenreigen.ticks().ticks"), 10)
            self.assertEqual(phone.element("#FollowPanel").text, record)

    # ---- The address carries the run ----

    def address_now(self):
        self.session.after_two_frames()
        return self.session.script("return location.search")

    def shown_state(self):
        return self.session.script(
            "return [document.getElementById('PauseButton').textContent,"
            "        document.getElementById('FollowPanel').innerText,"
            "        document.getElementById('SceneDescription').textContent,"
            "        [...document.querySelectorAll('.spin-edit input, .radio-group input,"
            "                                        .check-box input, .radio-button input')]"
            "          .map((f) => f.type === 'text' ? f.value : f.checked)]")

    def test_the_address_after_changes_mid_run_opens_the_same_state(self):
        def control(session):
            session.tick(6)
            type_value(session, "SpinEdit2", "250")
            session.click("#RadioButton7 input")
            session.tick(5)
            type_value(session, "SpinEdit5", "30")
            session.tick(4)

        def registry(session):
            session.click_menu("Feuer")
            session.tick(5)
            session.click("#RegistryButton")
            set_registry(session, "PLife", "1,5")
            session.tick(6)

        def follow(session):
            session.tick(8)
            session.click("#FollowToggle")
            # A press follows only a particle drawn within its reach: a spark's pixel (red to
            # yellow, where the letters are grey to white).
            frame = session.paint_and_read().astype(int)
            row, column = numpy.argwhere(frame[..., 0] - frame[..., 2] > 96)[0]
            session.press_scene(int(column), int(row))
            self.assertNotEqual(session.script("return FollowTitle.textContent"),
                                "Kein Teilchen verfolgt")
            session.tick(9)

        def menu_after_ticks(session):
            session.tick(12)
            session.click_menu("Fontaene")
            type_value(session, "Wert1", "25")
            session.tick(7)

        def step_back(session):
            session.tick(10)
            session.press_scene(150, 100)
            session.tick(10)
            self.frame(SLIDE_AND_READ, 14)

        def new_run_from_the_past(session):
            step_back(session)
            type_value(session, "SpinEdit2", "700")
            session.tick(3)

        for name, change in [("control", control), ("registry", registry), ("follow", follow),
                             ("menu after ticks", menu_after_ticks), ("step back", step_back),
                             ("new run from the past", new_run_from_the_past)]:
            with self.subTest(change=name):
                self.assertIs(self.session.open(WIDTH, HEIGHT, query="example=fireworks:3"), True)
                change(self.session)
                search = self.address_now()
                self.assertIn("log=", search)
                state = self.shown_state()
                frame = self.frame(TICK_AND_READ)
                self.assertIs(self.session.open(WIDTH, HEIGHT, seed=None, timer=True,
                                                query=search.lstrip("?")), True)
                self.assertEqual(self.address_now(), search, "opened, the address says another")
                self.assertEqual(self.shown_state(), state, search)
                self.assert_frame(self.frame(TICK_AND_READ), frame, f"{search} one tick on")
                self.assertEqual(self.session.console_errors(), [])

    def test_a_run_the_page_does_not_write_is_refused_in_german(self):
        self.assertIs(self.session.open(WIDTH, HEIGHT, query="log=5~640_400_1~2_q"), False)
        notice = self.session.script("return document.body.innerText")
        self.assertIn("„log“ mit „5~640_400_1~2_q“: Erwartet wird ein Ablauf, wie ihn diese "
                      "Seite in ihre Adresse schreibt.", notice)


if __name__ == "__main__":
    unittest.main(argv=UNITTEST_ARGV)
