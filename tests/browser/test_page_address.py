"""The page's state set from its address, in Debian's Chromium.

The address names the picture tool's options (`?example=fountain:30&value1=30` is
`--example fountain:30 --value1 30`); the page gives them through its controls' own handlers.
So each reference case with one example (tests/reference/cases.txt), written as an address,
must give exactly the frame the same case gives when a user plays it on the page (menu, typing,
clicks, presses: reference_cases.run_case), one tick after the case's last. The flame's disc
count, no user's input, is held against the guide's pictures of it, within the bounds the page's
frames keep against the tool's. A refused address says why in German and starts nothing;
the page's own parameters (timer, embed) are not handed to the table.
"""

import os
import re
import sys
import unittest

import numpy
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.wait import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page import SessionTestCase, load_png, parse_arguments  # noqa: E402
from reference_cases import (MAX_SLIGHT_FRACTION, MAX_STRONG_PIXELS, address_of,  # noqa: E402
                             measure, read_cases, run_case)

ARGS, UNITTEST_ARGV = parse_arguments([
    ("--cases", {"required": True}),
    ("--guide-cases", {"required": True}),
])

REFUSED = "Diese Adresse nimmt Funkenreigen nicht an: "


class PageAddress(SessionTestCase):
    site = ARGS.site

    def open_address(self, case, address):
        return self.session.open(case.width, case.height, seed=case.seed, query=address)

    def test_an_address_gives_the_frame_a_user_gives(self):
        # A followed slot is given by its link alone (a user picks by pressing where a particle
        # is drawn): test_page_reference_frames holds that link against the tool's picture.
        cases = [case for case in read_cases(ARGS.cases)
                 if len(case.steps) == 1 and case.scale == 1 and not case.unreachable()
                 and "follow" not in case.options]
        self.assertGreater(len(cases), 15)
        for case in cases:
            with self.subTest(case=case.name):
                address = address_of(case)
                self.assertIs(self.open_address(case, address), True)
                from_address = self.session.tick_and_read(1)
                (example, ticks), = case.steps
                case.steps = [(example, ticks + 1)]
                by_hand = run_case(self.session, case)
                self.assertTrue(numpy.array_equal(from_address, by_hand),
                                f"?{address} differs from a user's clicks")
                self.assertEqual(self.session.console_errors(), [])

    def test_the_flames_disc_count_draws_the_guides_pictures(self):
        guide = os.path.dirname(ARGS.guide_cases)
        cases = [case for case in read_cases(ARGS.guide_cases) if "fire-discs" in case.options]
        self.assertEqual(len(cases), 4)
        for case in cases:
            with self.subTest(case=case.name):
                # One tick less, then the last tick read back as it is drawn.
                (example, ticks), = case.steps
                case.steps = [(example, ticks - 1)]
                self.assertIs(self.open_address(case, address_of(case)), True)
                actual = self.session.tick_and_read(1)
                expected = load_png(os.path.join(guide, f"{case.name}.png"))
                differing, strong, largest = measure(expected, actual)
                slight_fraction = (differing - strong) / (expected.shape[0] * expected.shape[1])
                self.assertLessEqual(slight_fraction, MAX_SLIGHT_FRACTION)
                self.assertLessEqual(strong, MAX_STRONG_PIXELS)

    def test_a_refused_address_shows_why_and_starts_nothing(self):
        cases = [  # address, the refusal shown
            ("value1=99999999999", "„value1“ mit „99999999999“: Erwartet wird eine ganze Zahl "
                                   "von -2147483648 bis 2147483647."),
            ("size=640x360", "„size“ ist keine Angabe, die Funkenreigen kennt."),
            ("example=fire&example=fountain", "„example“ steht mehr als einmal in der Adresse."),
            ("example=fire:5&press=10,10@5", None),  # the module's words, whatever they are
            ("embed=values,sliders", "„embed“ mit „sliders“: Erwartet wird „values“, "
                                     "„fireworks“, „projection“, „viewpoint“, „motion“, „view“, "
                                     "„discs“, „pace“, „registry“, „follow“ "
                                     "oder „calls“."),
            ("speed=" + "9" * 5000, None),
        ]
        for address, refusal in cases:
            with self.subTest(address=address):
                self.assertIs(self.session.open(320, 200, query=address), False)
                shown = self.session.script(
                    "const notice = document.getElementById('Notice');"
                    "return [notice.hidden, notice.firstChild.textContent,"
                    "        document.getElementById('scene').hidden,"
                    "        notice.querySelector('a').getAttribute('href')]")
                hidden, text, scene_hidden, link = shown
                self.assertFalse(hidden)
                self.assertTrue(text.startswith(REFUSED), text)
                if refusal is not None:
                    self.assertEqual(text, REFUSED + refusal)
                # Nothing of the tool's English; the quoted names and values are the address's.
                words = re.sub(r"„[^“]*“", "", text)
                self.assertIsNone(re.search(r"--|\b(is|not|of|from|to|unknown|option|"
                                            r"given|once|comes|after|the)\b", words), words)
                # Wrapped within the page, however long the value quoted.
                width = self.session.script(
                    "const notice = document.getElementById('Notice');"
                    "return [notice.scrollWidth, notice.clientWidth,"
                    "        notice.getBoundingClientRect().right, innerWidth]")
                self.assertLessEqual(width[0], width[1], "the refusal runs off its box")
                self.assertLessEqual(width[2], width[3], "the refusal runs off the page")
                self.assertTrue(scene_hidden)
                # The link starts the page without the inputs, keeping the page's own parameters
                # (but an embed refused).
                self.assertTrue(link.endswith("index.html?timer=off"), link)
                self.assertIsNone(self.session.tick_and_read(1), "a refused page drew a frame")

    def test_a_link_opens_a_paused_followed_flame(self):
        """"Disc 17 at tick 40, paused", on the registry's values and at a pace of 1/4: the
        page's own timer runs, and nothing moves."""
        query = "example=fire:40&registry=PLife%3D2&follow=17&pace=4&paused=yes"
        self.assertIs(self.session.open(640, 400, timer=True, query=query), True)
        read_state = """
            return {pause: document.getElementById('PauseButton').textContent,
                    pace: document.getElementById('PaceChoice').value,
                    followed: document.getElementById('FollowTitle').textContent,
                    ticks: window.funkenreigen.ticks().ticks,
                    beats: window.funkenreigen.ticks().beats};"""
        opened = self.session.script(read_state)
        self.assertEqual((opened["pause"], opened["pace"], opened["followed"], opened["ticks"]),
                         ("Weiter", "4", "Teilchen 17", 40))
        first = self.session.paint_and_read()
        WebDriverWait(self.session.driver, 30).until(lambda driver: self.session.script(
            "return window.funkenreigen.ticks().beats") >= opened["beats"] + 3)
        self.assertEqual(self.session.script(read_state)["ticks"], 40, "a paused page ticked")
        self.assertTrue(numpy.array_equal(first, self.session.paint_and_read()))
        ring = (first[..., 0] > 200) & (first[..., 1] < 100) & (first[..., 2] > 200)
        self.assertGreater(numpy.count_nonzero(ring), 20, "no ring about the followed disc")
        self.session.click("#RegistryButton")
        self.assertEqual(float(self.session.element('input[data-name="PLife"]')
                               .get_attribute("value")), 2.0)

    # ---- The address kept up to date ----

    def address_now(self):
        """The page's address once what was just done has reached it (written straight after
        the handlers of a change have run)."""
        self.session.after_two_frames()
        return self.session.script("return location.search")

    def open_exactly(self, width, height, search):
        # The address holds the page's own timer=off already.
        self.assertIs(self.session.open(width, height, seed=None, timer=True,
                                        query=search.lstrip("?")),
                      True)

    def set_pace(self, denominator):
        self.session.script(
            "const choice = document.getElementById('PaceChoice');"
            "choice.value = arguments[0]; choice.dispatchEvent(new Event('change'));",
            str(denominator))

    def type_registry(self, name, text):
        field = self.session.element(f"#RegistryPanel input[data-name='{name}']")
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text, Keys.ENTER)

    def follow_nearest(self):
        self.session.click("#FollowToggle")
        width, height = self.session.script(
            "const scene = document.getElementById('scene'); return [scene.width, scene.height]")
        self.session.press_scene(width // 2, height // 2)

    def shown_state(self):
        return self.session.script(
            "return [document.getElementById('PauseButton').textContent,"
            "        document.getElementById('PaceChoice').value,"
            "        document.getElementById('FollowTitle').textContent,"
            "        document.getElementById('SceneDescription').textContent,"
            "        [...document.querySelectorAll('.spin-edit input')].map((f) => f.value)]")

    def test_the_address_opens_the_state_on_screen(self):
        """After each kind of change the address, opened in a new page, gives the same state
        and, one tick on, the same frame. The changes are made where the address can say them
        exactly: a control straight after its menu command, a press at any tick. A menu command
        starts on a page where nothing ran before it: the ticks of an example before, which the
        address does not hold, have drawn from the random source and moved its particles."""
        def menu(session):
            session.click_menu("Fontaene")
            session.tick(7)

        # Paused, the page draws the example chosen at once (a frame that moves nothing), and
        # shows its panels.
        def paused_menu(session, command):
            session.click("#PauseButton")
            session.click_menu(command)
            session.after_two_frames()

        def controls(session):
            paused_menu(session, "Feuerwerk")
            session.type_into("SpinEdit2", "300")
            session.click("#RadioButton7")
            session.click("#RadioGroup2 label[data-index='1']")
            session.click("#CheckBox1 input")
            session.tick(6)

        def values(session):
            session.click_menu("Fontaene")
            session.type_into("Wert1", "40")
            session.type_into("Wert2", "-15")
            session.tick(9)

        def presses(session):
            session.click_menu("Feuerwerk")
            session.tick(3)
            session.press_scene(100, 80)
            session.tick(4)
            session.press_scene(500, 300)
            session.tick(30)  # sparks born again at the second press's point

        def pace_and_pause(session):
            self.set_pace(4)
            session.click("#PauseButton")
            session.click("#StepButton")
            session.click("#StepButton")

        def follow(session):
            session.click_menu("Feuer")
            session.tick(4)
            self.follow_nearest()
            session.tick(25)  # longer than the trail: its start is out of the frame

        def registry(session):
            paused_menu(session, "Feuer")
            session.click("#RegistryButton")
            self.type_registry("PLife", "2")
            self.type_registry("Origin", "0, 1, 0")
            session.tick(8)

        def ticks(session):
            session.tick(12)

        running = "example=fireworks:5"
        for name, start, change in [
                ("menu", "", menu), ("controls", "", controls), ("values", "", values),
                ("presses", "", presses), ("pace and pause", running, pace_and_pause),
                ("follow", "", follow), ("registry", "", registry), ("ticks", running, ticks)]:
            with self.subTest(change=name):
                self.assertIs(self.session.open(640, 400, query=start), True)
                change(self.session)
                search = self.address_now()
                state = self.shown_state()
                frame = self.session.tick_and_read(1)
                self.open_exactly(640, 400, search)
                self.assertEqual(self.session.script("return location.search"), search,
                                 "opened, the address says another state")
                self.assertEqual(self.shown_state(), state, search)
                self.assertTrue(numpy.array_equal(self.session.tick_and_read(1), frame),
                                f"{search} opens another frame")
                self.assertEqual(self.session.console_errors(), [])

    def test_the_address_names_what_was_done(self):
        """What the address says after each change, in the address's own words."""
        self.assertIs(self.session.open(640, 400, seed=7, query="example=fire:3"), True)
        self.assertEqual(self.address_now(), "?timer=off&example=fire:3&seed=7")
        # A menu command after ticks is said by the run itself (test_page_replay); on a page
        # where none ran before it, in these words.
        self.assertIs(self.session.open(640, 400, seed=7), True)
        self.session.click_menu("Feuerwerk")
        self.session.tick(2)
        self.session.press_scene(10, 20)
        self.session.tick(1)
        self.set_pace(2)
        self.session.click("#PauseButton")
        self.assertEqual(self.address_now(),
                         "?timer=off&example=fireworks:3&seed=7&press=10,20@2&pace=2&paused=yes")

    def test_a_page_without_a_seed_names_the_one_it_runs_on(self):
        self.assertIs(self.session.open(640, 400, seed=None, query="example=fountain:4"), True)
        search = self.address_now()
        self.assertRegex(search, r"^\?timer=off&example=fountain:4&seed=[0-9]+$")
        frame = self.session.tick_and_read(1)
        self.open_exactly(640, 400, search)
        self.assertTrue(numpy.array_equal(self.session.tick_and_read(1), frame))

    def test_link_kopieren_copies_the_address(self):
        self.session.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.assertIs(self.session.open(640, 400, query="example=fire:2"), True)
        self.session.tick(3)
        self.session.click("#CopyLink")
        WebDriverWait(self.session.driver, 10).until(lambda driver: self.session.script(
            "return document.getElementById('Announcement').textContent") == "Link kopiert")
        copied = self.session.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.clipboard.readText().then(done, (e) => done('refused: ' + e));")
        self.assertEqual(copied, self.session.script("return location.href"))
        self.assertTrue(copied.endswith("?timer=off&example=fire:5&seed=1"), copied)

    def test_the_pages_own_parameters_are_not_inputs(self):
        self.assertIs(self.session.open(640, 400, query="embed=values&example=fountain:3"), True)
        self.assertIsNotNone(self.session.tick_and_read(1))
        self.assertEqual(self.session.console_errors(), [])


if __name__ == "__main__":
    unittest.main(argv=UNITTEST_ARGV)
