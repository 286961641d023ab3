"""A pixel's story beside the frame's calls, as a learner uses it: a click, a tap or Enter at
the keyboard's cursor picks the scene's pixel under it, and the panel lists the steps of the
frame that changed it, each with what it added and the value after it; each step jumps the
stepper to its last call; the address opens the pixel and its call. The picture before the
frame's own clear is the canvas as it was.

    /usr/bin/python3 tests/browser/test_page_story.py --site DIR
"""

import io
import json
import random
import re
import unittest

import numpy
from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from page import SessionTestCase, parse_arguments, site_session
from test_page_stepper import FRAME, SLIDE_AND_READ, picture

ARGS, UNITTEST_ARGV = parse_arguments()

# A window of 1000 x 700 with the menu: a wide page, where the scene keeps its
# size with the calls open, so that its pixels are the desktop's.
WIDTH, HEIGHT = 1000, 681
# A window as common, too small for the desktop's layout: the calls open below the scene, which
# keeps the upper part of the view.
NARROW_WIDTH, NARROW_HEIGHT = 960, 540
N = "\u202f"  # the narrow space that groups a count's digits from five on

# Spark 17 in the fireworks' third frame, from the desktop's trace of the same case
# (scripts/trace-frame.sh --example fireworks:3 --size 1000x681, glretrace's pictures after its
# calls 13, 669, 672 and the last): its block, calls 670 to 672, alone changes pixel (495, 341),
# from the clear's 0, 0, 0 to 255, 139, 0, which the frame keeps to its end.
SPARK_PIXEL = (495, 341)
FLAME_MIDDLE = (500, 340)  # the scene's middle, in the flame's fortieth frame
MARK_COLOUR = (0, 255, 255)  # the story mark's ring (page.css)


def count_text(count):
    return f"{count:,}".replace(",", N) if count >= 10000 else str(count)

# A step of the story pressed, as a click presses it, and the canvas taken in the same script.
STEP_AND_READ = """
document.querySelectorAll('#StorySteps button')[arguments[0]].click();
return document.getElementById('scene').toDataURL('image/png');
"""

SUMMARY = re.compile(r"^Pixel (\d+), (\d+): vor dem Bild (\d+), (\d+), (\d+), "
                     r"(?:kein Schritt ändert|ein Schritt ändert|(\d+) Schritte ändern) es, "
                     r"am Ende (\d+), (\d+), (\d+)\.$")
STEP = re.compile(r"^(?:Aufruf (\d+)|Aufrufe (\d+) bis (\d+)), .*: "
                  r"dazu ([−+]\d+), ([−+]\d+), ([−+]\d+); danach (\d+), (\d+), (\d+)(?:; .*)?$")


def signed(text):
    return int(text.replace("−", "-"))


def read_summary(text):
    """(x, y), the colour before the frame, the steps' count and the colour at its end."""
    found = SUMMARY.match(text)
    if not found:
        raise AssertionError(f"not a pixel's story: {text!r}")
    numbers = [int(value) if value else None for value in found.groups()]
    count = numbers[5] if numbers[5] is not None else (0 if "kein" in text else 1)
    return tuple(numbers[0:2]), numbers[2:5], count, numbers[6:9]


def read_step(text):
    """The step's first and last call (counted from 1), what it added and the value after it."""
    found = STEP.match(text.replace(N, ""))
    if not found:
        raise AssertionError(f"not a step of a story: {text!r}")
    single, first, last = found.group(1), found.group(2), found.group(3)
    calls = (int(single), int(single)) if single else (int(first), int(last))
    return calls, [signed(found.group(i)) for i in (4, 5, 6)], \
        [int(found.group(i)) for i in (7, 8, 9)]


def mark_seen(session, x, y):
    """Whether the story's ring is seen on screen around the scene's device pixel (x, y): in
    the view, and over the scene rather than under it."""
    shot = numpy.asarray(Image.open(io.BytesIO(session.driver.get_screenshot_as_png()))
                         .convert("RGB")).astype(int)
    scene, ratio, screen = session.script(
        "return [scene.getBoundingClientRect().toJSON(),"
        " scene.width / scene.getBoundingClientRect().width, devicePixelRatio]")
    left, top = (round((scene[side] + (value + 0.5) / ratio) * screen)
                 for side, value in (("left", x), ("top", y)))
    if not (0 <= top < shot.shape[0] and 0 <= left < shot.shape[1]):
        return False
    reach = round(8 * screen)
    box = shot[max(top - reach, 0):top + reach, max(left - reach, 0):left + reach]
    return bool(numpy.all(numpy.abs(box - MARK_COLOUR) <= 8, axis=2).any())


def edge_pixels(frame, count, seed):
    """Pixels drawn on that differ from the pixels above and below them: a story told for the
    row above or below one of them ends elsewhere."""
    ground = numpy.all(frame == frame[-1, 0], axis=2)
    inner = frame[1:-1]
    differs = (numpy.any(inner != frame[:-2], axis=2) & numpy.any(inner != frame[2:], axis=2)
               & ~ground[1:-1])
    ys, xs = numpy.nonzero(differs)
    chosen = random.Random(seed).sample(range(len(xs)), count)
    return [(int(xs[i]), int(ys[i]) + 1) for i in chosen]


class Story(SessionTestCase):
    def open_calls(self, query):
        self.assertIs(self.session.open(WIDTH, HEIGHT, query=query), True)

    def slide(self, call):
        return picture(self.session.script(SLIDE_AND_READ, call))

    def frame(self):
        return json.loads(self.session.driver.execute_async_script(FRAME))

    def summary(self):
        return self.session.script("return StorySummary.textContent")

    def chosen(self):
        return int(self.session.script("return CallsSlider.value"))

    def steps(self):
        return self.session.script(
            "return [...document.querySelectorAll('#StorySteps button')]"
            ".map((button) => button.textContent)")

    def keys(self, *keys):
        ActionChains(self.session.driver).send_keys(*keys).perform()

    def test_the_picture_before_the_frames_clear_is_the_canvas_as_it_was(self):
        # Paused, the frame is drawn again over itself: until its own clear the scene shows
        # what the canvas showed, the whole frame. Opened by the address, or by "Aufrufe" once
        # the browser has shown the paused frame (and cleared its drawing buffer).
        for query, press in (("example=fire:40&calls=0", False),
                             ("example=fire:40&paused=yes", True)):
            with self.subTest(query):
                self.open_calls(query)
                if press:
                    self.session.after_two_frames()
                    self.session.click("#CallsToggle")
                calls = self.frame()["calls"]
                cleared = next(i for i, text in enumerate(calls) if text.startswith("glClear("))
                whole = self.slide(len(calls))
                for cut in (0, cleared):
                    shown = self.slide(cut)
                    self.assertEqual(
                        int(numpy.count_nonzero(numpy.any(shown != whole, axis=2))), 0,
                        f"after {cut} calls the scene is not the canvas as it was")
                self.assertTrue(numpy.any(self.slide(cleared + 1) != whole),
                                "the clear clears nothing")

    def assert_story_of(self, whole, x, y):
        """The story told is pixel (x, y)'s in the frame `whole`, its steps adding up to it, and
        a screen reader hears it."""
        pixel, before, count, end = read_summary(self.summary())
        self.assertEqual(pixel, (x, y))
        self.assertEqual(end, whole[y, x].tolist(), f"pixel {x}, {y}")
        steps = [read_step(text) for text in self.steps()]
        self.assertEqual(len(steps), count)
        value = before
        for calls, added, after in steps:
            value = [v + a for v, a in zip(value, added)]
            self.assertEqual(value, after, f"pixel {x}, {y}, calls {calls}")
        self.assertEqual(value, end, f"pixel {x}, {y}: the steps do not add up")
        self.assertEqual(self.session.script("return StoryNews.textContent"), self.summary(),
                         "a screen reader hears it")
        return steps

    def test_a_click_tells_the_story_of_the_pixel_under_it(self):
        for example in ("fountain:60", "fire:40", "fireworks:12"):
            with self.subTest(example):
                self.open_calls(f"example={example}&calls=0")
                whole = self.slide(len(self.frame()["calls"]))
                for x, y in edge_pixels(whole, 2, seed=36):
                    self.session.press_scene(x, y)
                    self.assert_story_of(whole, x, y)

    def test_a_narrow_page_keeps_the_scene_and_the_story_in_sight(self):
        # Below the desktop's layout the panel opens under the scene, longer than the view: the
        # scene and the picked pixel's ring stay in sight while the page scrolls to the story,
        # to a step of it, and on.
        self.assertIs(self.session.open(NARROW_WIDTH, NARROW_HEIGHT,
                                        query="example=fire:40&calls=0"), True)
        self.session.after_two_frames()
        self.assertTrue(self.session.script(
            "return document.documentElement.classList.contains('narrow')"), "not narrow")
        whole = self.slide(len(self.frame()["calls"]))
        self.assertEqual(list(whole.shape[:2]), self.session.script(
            "return [scene.height, scene.width]"), "the calls are not the scene's frame")
        # The flame's middle, where many discs are summed: a long story.
        ys, xs = numpy.nonzero((whole[:, :, 0] > 150) & (whole[:, :, 2] < 120))
        x, y = int(xs.mean()), int(ys.mean())
        scene = self.session.script("return scene.getBoundingClientRect().toJSON()")
        self.session.click_at(scene["left"] + x + 0.5, scene["top"] + y + 0.5)
        steps = self.assert_story_of(whole, x, y)
        self.assertGreater(len(steps), 5, "too few discs to tell a story of")

        def in_sight(what):
            self.session.after_two_frames()
            scene_top, scene_bottom, story_top, story_bottom, view = self.session.script(
                "const s = scene.getBoundingClientRect(), t = StorySummary.getBoundingClientRect(),"
                "      b = document.querySelector('#StorySteps button').getBoundingClientRect();"
                "return [s.top, s.bottom, t.top, b.bottom, innerHeight]")
            self.assertGreaterEqual(scene_top, 0, f"{what}: the scene is scrolled away")
            # The summary and the first step under it, between the scene and the view's end.
            self.assertLessEqual(story_bottom, view, f"{what}: the story is below the view")
            self.assertGreaterEqual(story_top, scene_bottom,
                                    f"{what}: the story is under the scene")
            self.assertTrue(mark_seen(self.session, x, y), f"{what}: the ring is not seen")

        in_sight("the story told")
        self.session.element("#StorySteps li:last-child button").click()
        self.assertEqual(self.slide(self.chosen())[y, x].tolist(), steps[-1][2])
        in_sight("its last step chosen")
        self.session.script("scrollBy(0, 120)")
        self.session.after_two_frames()
        self.assertTrue(mark_seen(self.session, x, y), "scrolled on: the ring is not seen")
        # Picked again from the page's end, below the story: it is scrolled back up into sight
        # under the scene.
        self.session.script("scrollTo(0, document.documentElement.scrollHeight)")
        self.session.after_two_frames()
        scene = self.session.script("return scene.getBoundingClientRect().toJSON()")
        self.session.click_at(scene["left"] + x + 0.5, scene["top"] + y + 0.5)
        self.assert_story_of(whole, x, y)
        in_sight("picked from the page's end")

    def test_the_words_of_a_sparks_story(self):
        # The picture before the frame is the frame itself (paused, drawn again).
        self.open_calls("example=fireworks:3&calls=0")
        self.session.press_scene(*SPARK_PIXEL)
        self.assertEqual(self.summary(), "Pixel 495, 341: vor dem Bild 255, 139, 0, 2 Schritte "
                                         "ändern es, am Ende 255, 139, 0.")
        self.assertEqual(self.steps(), [
            "Aufruf 13, Abschnitt Löschen, Funktion ClearToGround: dazu −255, −139, +0; "
            "danach 0, 0, 0",
            "Aufrufe 670 bis 672, Block GL_POINTS, Teilchen 17, Funktion DrawFireworks: "
            "dazu +255, +139, +0; danach 255, 139, 0; Rot bei 255, mehr fasst das Pixel nicht"])
        self.session.press_scene(10, 10)
        self.assertEqual(self.summary(), "Pixel 10, 10: vor dem Bild 0, 0, 0, kein Schritt "
                                         "ändert es, am Ende 0, 0, 0.")
        self.assertEqual(self.steps(), [])

    def test_each_step_jumps_to_its_last_call(self):
        # The flame's middle: the clear and many discs, their glow summed.
        self.open_calls("example=fire:40&calls=0")
        calls = self.frame()["calls"]
        x, y = FLAME_MIDDLE
        self.session.press_scene(x, y)
        steps = [read_step(text) for text in self.steps()]
        self.assertGreater(len(steps), 5, "too few discs to tell a story of")
        _, before, _, _ = read_summary(self.summary())
        for index in (0, 1, 2, len(steps) // 2, len(steps) - 1):
            (first, last), _, after = steps[index]
            with self.subTest(step=index, calls=(first, last)):
                shown = picture(self.session.script(STEP_AND_READ, index))
                self.assertEqual(int(self.session.script("return CallsSlider.value")), last)
                said = self.session.script("return CallsNews.textContent")
                self.assertTrue(said.startswith(f"Aufruf {count_text(last)} von "), said)
                self.assertEqual(calls[last - 1].partition("(")[0],
                                 "glClear" if first == last else "glEnd", said)
                self.assertEqual(shown[y, x].tolist(), after, "the picture at its last call")
                self.assertEqual(self.session.script(
                    "return document.querySelectorAll('#StorySteps button')[arguments[0]]"
                    ".getAttribute('aria-current')", index), "step")
                # Before its first call the pixel holds what the step before left.
                earlier = before if index == 0 else steps[index - 1][2]
                self.assertEqual(self.slide(first - 1)[y, x].tolist(), earlier)
                if first != last:
                    self.assertTrue(calls[first - 1].startswith("glBegin("), calls[first - 1])

    def test_the_keyboard_cursor_picks_and_the_steps_are_buttons(self):
        self.open_calls("example=fireworks:3&calls=0")
        # From the menu bar along the pace's bar to the scene, whose cursor starts at the
        # launch point (500, 350); on to spark 17's pixel (495, 341), by tens and with Shift
        # by ones, each both ways.
        self.session.script("document.querySelector('#Fontaene').focus()")
        for _ in range(12):
            self.keys(Keys.TAB)
            if self.session.script("return document.activeElement.id") == "scene":
                break
        self.assertEqual(self.session.script("return document.activeElement.id"), "scene")
        self.keys(Keys.ARROW_LEFT, Keys.ARROW_UP)
        ActionChains(self.session.driver).key_down(Keys.SHIFT).send_keys(
            *[Keys.ARROW_RIGHT] * 5, Keys.ARROW_DOWN).key_up(Keys.SHIFT).perform()
        self.keys(Keys.ENTER)
        self.assertEqual(read_summary(self.summary())[0], SPARK_PIXEL)
        mark = self.session.script("const m = StoryMark.getBoundingClientRect(),"
                                   " s = scene.getBoundingClientRect();"
                                   "return [m.left + m.width / 2 - s.left, m.top + m.height / 2 - s.top]")
        self.assertLess(abs(mark[0] - SPARK_PIXEL[0] - 0.5) + abs(mark[1] - SPARK_PIXEL[1] - 0.5),
                        1.5, "the mark is elsewhere")
        self.assertTrue(mark_seen(self.session, *SPARK_PIXEL), "the mark is not seen")
        # The steps are buttons in the Tab order: Enter on the first jumps to the clear.
        first = self.session.element("#StorySteps button")
        self.assertEqual(first.accessible_name, self.steps()[0])
        first.send_keys(Keys.ENTER)
        self.assertTrue(self.session.script("return CallsNews.textContent")
                        .startswith("Aufruf 13 von 1082: glClear"))

    def test_the_address_opens_the_pixel_at_its_call(self):
        self.open_calls("example=fire:40&calls=4571&pixel=640,400")
        self.assertEqual(read_summary(self.summary())[0], (640, 400))
        told = (self.summary(), self.steps())
        self.assertEqual(self.session.script("return CallsSlider.value"), "4571")
        self.assertFalse(self.session.script("return StoryMark.hidden"))
        # A jump and another pixel are written into the address, which opens them again.
        self.session.press_scene(*FLAME_MIDDLE)
        self.session.script(STEP_AND_READ, 3)
        (_, last), _, _ = read_step(self.steps()[3])
        told = (self.summary(), self.steps())
        self.session.after_two_frames()
        address = self.session.script("return location.search")
        self.assertIn(f"calls={last}&pixel=500,340", address)
        self.open_calls(address.removeprefix("?").replace("timer=off&", "").replace("seed=1&", ""))
        self.assertEqual((self.summary(), self.steps()), told)
        self.assertEqual(int(self.session.script("return CallsSlider.value")), last)
        # Closed, the story and its mark go, and the address names neither.
        self.keys("a")
        self.assertTrue(self.session.script("return StoryMark.hidden"))
        self.session.after_two_frames()
        self.assertNotIn("pixel=", self.session.script("return location.search"))


class Phone(unittest.TestCase):
    """A phone at device scale 3 with touch, upright (390 x 844 CSS px) and turned (844 x 390):
    a tap picks the pixel under the finger, whose ring is seen over the held scene once the
    page has scrolled to the story."""

    def test_a_tap_picks_the_pixel_under_the_finger(self):
        with site_session(ARGS.site, scale=3, touch=True) as session:
            for width, height in ((390, 844), (844, 390)):
                with self.subTest(f"{width} x {height}"):
                    self.assertIs(session.open(width, height, query="example=fire:40&calls=0",
                                               whole_page=True), True)
                    session.after_two_frames()
                    scene = session.script("return scene.getBoundingClientRect().toJSON()")
                    ratio = session.script(
                        "return scene.width / scene.getBoundingClientRect().width")
                    self.assertEqual(ratio, 2, "the scene's backing store is held to 2")
                    # Between device pixels' edges, so that rounding either way would show.
                    x, y = 97.3, 120.7
                    session.tap(scene["left"] + x, scene["top"] + y)
                    summary = session.script("return StorySummary.textContent")
                    picked = (int(x * ratio), int(y * ratio))
                    self.assertEqual(read_summary(summary)[0], picked, summary)
                    session.after_two_frames()
                    self.assertGreater(session.script("return scrollY"), 0,
                                       "no scroll to the story")
                    self.assertTrue(mark_seen(session, *picked), "the ring is not seen")


if __name__ == "__main__":
    Story.site = ARGS.site
    unittest.main(argv=UNITTEST_ARGV, verbosity=2)
