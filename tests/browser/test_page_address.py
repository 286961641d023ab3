"""The page's state set from its address, in Debian's Chromium.

The address names the picture tool's options (`?example=fountain:30&value1=30` is
`--example fountain:30 --value1 30`); the page gives them through its controls' own handlers.
So each reference case with one example (tests/reference/cases.txt), written as an address,
must give exactly the frame the same case gives when a user plays it on the page (menu, typing,
clicks, presses: reference_cases.run_case), one tick after the case's last. The flame's disc
count, no user's input, is held against the guide's pictures of it, within the bounds the page's
frames keep against the tool's. A refused address shows the tool's words and starts nothing;
the page's own parameters (timer, embed) are not handed to the table.
"""

import os
import sys
import unittest

import numpy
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
            ("speed=x", "--speed 'x' is not a whole number from -2147483648 to 2147483647"),
            ("size=640x360", "unknown option '--size'"),
            ("example=fire&example=fountain", "--example is given more than once"),
            ("example=fire:5&press=10,10@5", None),  # the tool's words, whatever they are
            ("embed=values,sliders", "embed 'sliders' is not one of values, fireworks, "
                                     "projection, viewpoint, motion, view, discs, pace, "
                                     "registry, follow, calls"),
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

    def test_the_pages_own_parameters_are_not_inputs(self):
        self.assertIs(self.session.open(640, 400, query="embed=values&example=fountain:3"), True)
        self.assertIsNotNone(self.session.tick_and_read(1))
        self.assertEqual(self.session.console_errors(), [])


if __name__ == "__main__":
    unittest.main(argv=UNITTEST_ARGV)
