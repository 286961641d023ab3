"""The frame's calls stepped through in the page, as a learner uses them: the words a screen
reader hears, the particle a block names, the picture and the state at the chosen call, every
step by its button and by the key shown on it, the keyboard alone, the address, a phone's touch,
and the 9999-spark frame's list, which keeps only the rows in sight in the page.

    /usr/bin/python3 tests/browser/test_page_stepper.py --site DIR
"""

import base64
import io
import json
import unittest

import numpy
from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from page import SessionTestCase, parse_arguments, site_session

ARGS, UNITTEST_ARGV = parse_arguments()

# A wide page, where the scene keeps its size with the calls open (a narrow one gives it less
# room beside them), so that the frame's calls are those counted here: a window of
# 1000 x 700 with the menu.
WIDTH, HEIGHT = 1000, 681
N = "\u202f"  # the narrow space that groups a count's digits from five on

# The recorded frame, as the module gives it to the page.
FRAME = """
const done = arguments[arguments.length - 1];
import('./page/calls.js').then((calls) => done(JSON.stringify(calls.frameCalls())));
"""

# A step button pressed, and the scene's canvas as the browser is given it to show, taken in
# the same script, before the browser shows and clears it. (The module's read-back of the
# frame, window.funkenreigen.readFrame, can answer with an earlier cut's picture.)
PRESS_AND_READ = """
document.querySelector(`#CallsPanel button[data-unit=${arguments[0]}]` +
                       `[data-direction=${arguments[1]}]`).click();
return document.getElementById('scene').toDataURL('image/png');
"""

# The slider moved to a call, as a drag moves it, and the canvas taken.
SLIDE_AND_READ = """
const slider = document.getElementById('CallsSlider');
slider.value = String(arguments[0]);
slider.dispatchEvent(new Event('input', {bubbles: true}));
return document.getElementById('scene').toDataURL('image/png');
"""

# The list's rows in sight: a call's number (from 0) and its text, or a group's index and
# whether it is unfolded.
ROWS_SHOWN = """
return [...document.querySelectorAll('#CallsList .calls-row:not([hidden])')].map((row) => {
  const number = row.querySelector('.calls-number');
  const fold = row.querySelector('.calls-fold');
  return number ? ['call', Number(number.textContent) - 1, row.title]
                : ['group', Number(fold.dataset.group), fold.getAttribute('aria-expanded')];
});
"""

# The list scrolled on by its height, and whether each row shown then lies in its sight.
SCROLL_ON = """
CallsList.scrollTop += CallsList.clientHeight;
CallsList.dispatchEvent(new Event('scroll'));
return [...CallsList.querySelectorAll('.calls-row:not([hidden])')].every((row) =>
    row.offsetTop >= CallsList.scrollTop &&
    row.offsetTop + row.offsetHeight <= CallsList.scrollTop + CallsList.clientHeight);
"""

STATE_CELL = """
const name = [...document.querySelectorAll('#CallsState .calls-state-name')]
    .find((name) => name.textContent === arguments[0]);
return name.nextElementSibling.textContent;
"""


def picture(address):
    """The RGB pixels of a canvas's data: address."""
    with Image.open(io.BytesIO(base64.b64decode(address.split(",", 1)[1]))) as image:
        return numpy.asarray(image.convert("RGB")).astype(int)


def changed_centre(before, after):
    """The centre (x, y) of the pixels that differ, and how many they are."""
    ys, xs = numpy.nonzero(numpy.any(before != after, axis=2))
    if len(xs) == 0:
        return None, 0
    return (xs.mean(), ys.mean()), len(xs)


class Stepper(SessionTestCase):
    def open_calls(self, query):
        self.assertIs(self.session.open(WIDTH, HEIGHT, query=query), True)

    def words(self):
        return self.session.script("return CallsNews.textContent")

    def chosen(self):
        return int(self.session.script("return CallsSlider.value"))

    def frame(self):
        return json.loads(self.session.driver.execute_async_script(FRAME))

    def slide(self, call):
        return picture(self.session.script(SLIDE_AND_READ, call))

    def keys(self, *keys):
        ActionChains(self.session.driver).send_keys(*keys).perform()

    # ---- Words ----

    def test_words_a_screen_reader_hears_at_each_step(self):
        cases = [
            ("example=fireworks:3&calls=0",
             "Vor dem ersten von 1082 Aufrufen: nichts gezeichnet"),
            ("example=fireworks:3&calls=1",
             "Aufruf 1 von 1082: glViewport 0, 0, 1000, 681, Abschnitt Viewport, "
             "Funktion LoadSceneView"),
            ("example=fireworks:3&calls=15",
             "Aufruf 15 von 1082: glIsEnabled GL_BLEND, Antwort GL_TRUE, "
             "Block Text 'Projekt FUNKENREIGEN', Funktion PrintText"),
            ("example=fireworks:3&calls=57",
             "Aufruf 57 von 1082: glBegin GL_QUADS, Block Text 'Projekt FUNKENREIGEN', "
             "Funktion PrintText"),
            ("example=fireworks:3&calls=668",
             "Aufruf 668 von 1082: glColor3f 0.75, 0.25, 0, Teilchen 17, "
             "Funktion DrawFireworks"),
            ("example=fireworks:3&calls=671",
             "Aufruf 671 von 1082: glVertex3f -0.2045455, -0.0812742, 0, Block GL_POINTS, "
             "Teilchen 17, Funktion DrawFireworks"),
            # The flame's discs from the first at call 528, 21 calls each: call 4571 is disc
            # 192's.
            ("example=fire:40&follow=17&calls=4571",
             f"Aufruf 4571 von 11{N}179: glVertex3f -0.2515175, 3.145906, 0.9790358, "
             "Block GL_TRIANGLE_FAN, Teilchen 192, Funktion DrawFire"),
        ]
        for query, words in cases:
            with self.subTest(query):
                self.open_calls(query)
                self.assertEqual(self.words(), words)
                self.assertEqual(self.session.script("return CallsPosition.textContent"), words)
                self.assertEqual(self.session.script("return CallsNews.ariaLive"), "polite")

    # ---- What each block names ----

    def test_a_block_names_the_particle_drawn_there(self):
        # Spark 17 followed: its ring stands where the spark is drawn. The spark's pixels are
        # those its block adds, stepped over by the particle key from the block before.
        self.open_calls("example=fireworks:12&follow=17&calls=0")
        frame = self.frame()
        mark = next(g for g in frame["groups"] if g["label"] == "Markierung")
        without_mark = self.slide(mark["first"])
        whole = self.slide(len(frame["calls"]))
        ring = numpy.nonzero((whole[:, :, 0] > 150) & (whole[:, :, 2] > 150) &
                             (whole[:, :, 1] < 100) & numpy.any(whole != without_mark, axis=2))
        self.assertGreater(len(ring[0]), 10, "no ring drawn")
        ring_centre = numpy.array([ring[1].mean(), ring[0].mean()])
        centres = {}
        for slot in (16, 17, 18):
            particle = next(g for g in frame["groups"] if g["slot"] == slot)
            before = self.slide(particle["first"])
            # One step by particle from its first call: to the end of its own calls.
            after = picture(self.session.script(PRESS_AND_READ, "particle", "forward"))
            self.assertTrue(self.words().endswith(f"Teilchen {slot}, Funktion DrawFireworks"),
                            self.words())
            centre, count = changed_centre(before, after)
            self.assertGreater(count, 0, f"spark {slot} draws nothing")
            centres[slot] = numpy.array(centre)
        self.assertLess(numpy.linalg.norm(centres[17] - ring_centre), 3,
                        "the block named spark 17 is not drawn in its ring")
        for neighbour in (16, 18):
            self.assertGreater(numpy.linalg.norm(centres[neighbour] - ring_centre), 6,
                               "the neighbours lie too near to tell apart")

    # ---- The picture and the state at the chosen call ----

    def test_the_picture_holds_the_chosen_calls_and_none_after(self):
        self.open_calls("example=fireworks:3&calls=0")
        frame = self.frame()
        whole = self.slide(len(frame["calls"]))
        self.assertTrue(numpy.array_equal(whole, picture(
            self.session.script("window.funkenreigen.paint(); "
                                "return document.getElementById('scene').toDataURL()"))),
                        "the last call's picture is not the frame")
        self.open_calls("example=fireworks:3&calls=0")
        spark = next(g for g in frame["groups"] if g["slot"] == 17)
        # Up to its glVertex, the spark's point is not drawn; with it, it is (a point is whole
        # at its vertex).
        vertex = spark["last"] - 1
        self.assertTrue(frame["calls"][vertex].startswith("glVertex3f"))
        before = self.slide(spark["first"])
        at_begin = self.slide(vertex)
        with_vertex = picture(self.session.script(PRESS_AND_READ, "call", "forward"))
        self.assertEqual(self.chosen(), vertex + 1)
        self.assertEqual(changed_centre(before, at_begin)[1], 0,
                         "the picture shows a call after the chosen one")
        self.assertGreater(changed_centre(before, with_vertex)[1], 0)

    def test_the_scene_shows_the_discs_before_a_call_inside_a_fan(self):
        # Half way through the flame, inside a disc's fan: the discs before it are shown, the
        # open fan is not.
        self.open_calls("example=fire:40&calls=0")
        calls = self.frame()["calls"]
        inside = len(calls) // 2
        while calls[inside - 1].startswith("glBegin") or not calls[inside].startswith(
                "glVertex"):
            inside += 1
        shown = self.slide(inside)
        title_only = self.slide(calls.index("glEnd()", 300))
        self.assertGreater(int((shown[:, :, 0] > 60).sum()),
                           int((title_only[:, :, 0] > 60).sum()) + 1000, "no disc shown")

    def test_the_state_is_the_one_in_force_after_the_chosen_call(self):
        self.open_calls("example=fire:40&calls=0")
        calls = self.frame()["calls"]
        projection = calls.index("glMatrixMode(mode = GL_PROJECTION)")
        depth_mask = calls.index("glDepthMask(flag = GL_FALSE)")
        colour = next(i for i, call in enumerate(calls) if call.startswith("glColor4f"))
        cases = [
            (projection, "Matrixmodus", "GL_MODELVIEW"),
            (projection + 1, "Matrixmodus", "GL_PROJECTION"),
            (depth_mask, "Tiefenmaske", "schreibt"),
            (depth_mask + 1, "Tiefenmaske", "schreibt nicht"),
            (colour + 1, "Farbe", "; ".join(part.split(" = ")[1].replace(".", ",")
                                            for part in calls[colour][10:-1].split(", "))),
        ]
        for call, name, shown in cases:
            with self.subTest(call=call, name=name):
                self.slide(call)
                self.assertEqual(self.session.script(STATE_CELL, name), shown)

    # ---- Steps, buttons and keys ----

    def test_each_step_leads_where_it_says_by_button_and_by_its_key(self):
        # In spark 17's calls (667 to 671, its point 669 to 671) of the fireworks' 1082.
        start = 670
        expected = {
            ("call", "back"): 669, ("call", "forward"): 671,
            ("block", "back"): 667, ("block", "forward"): 672,
            ("particle", "back"): 667, ("particle", "forward"): 672,
            ("stage", "back"): 224, ("stage", "forward"): 1082,
        }
        self.open_calls(f"example=fireworks:3&calls={start}")
        for (unit, direction), target in expected.items():
            with self.subTest(unit=unit, direction=direction):
                self.slide(start)
                self.session.script(PRESS_AND_READ, unit, direction)
                self.assertEqual(self.chosen(), target, "by the button")
                button = self.session.element(f"#CallsPanel button[data-unit={unit}]"
                                              f"[data-direction={direction}]")
                shortcut = button.get_attribute("aria-keyshortcuts")
                shown = self.session.script(
                    "return getComputedStyle(arguments[0], '::after').content", button)
                self.assertEqual(shown, '"' + shortcut.replace("Shift+", "⇧") + '"',
                                 "the key shown on it")
                self.slide(start)
                self.session.script("document.activeElement.blur()")
                if shortcut.startswith("Shift+"):
                    ActionChains(self.session.driver).key_down(Keys.SHIFT).send_keys(
                        shortcut[-1]).key_up(Keys.SHIFT).perform()
                else:
                    self.keys(shortcut)
                self.assertEqual(self.chosen(), target, f"by the key {shortcut}")

    def test_keyboard_alone_opens_steps_and_closes(self):
        self.open_calls("example=fireworks:3")
        toggle = self.session.element("#CallsToggle")
        self.assertEqual(toggle.get_attribute("aria-keyshortcuts"), "A")
        self.assertEqual(toggle.accessible_name, "Aufrufe")
        # From the menu bar along the pace's bar to the switch, and Enter.
        self.session.script("document.querySelector('#Fontaene').focus()")
        self.keys(*[Keys.TAB] * 4)
        self.assertEqual(self.session.script("return document.activeElement.id"), "CallsToggle")
        self.keys(Keys.ENTER)
        self.assertEqual(toggle.get_attribute("aria-expanded"), "true")
        self.assertEqual(self.session.script("return PauseButton.textContent"), "Weiter",
                         "opening pauses")
        self.assertEqual(self.words().split(":")[0], "Aufruf 1082 von 1082")
        # Past "Link kopieren" and the scene into the panel beside it: its link, then the
        # slider, whose arrow keys step by call.
        self.keys(Keys.TAB, Keys.TAB, Keys.TAB)
        self.assertEqual(self.session.script("return document.activeElement.id"), "CallsSource")
        self.keys(Keys.TAB, Keys.ARROW_LEFT, Keys.ARROW_LEFT)
        self.assertEqual(self.chosen(), 1080)
        # On to the list, past the eight step buttons: the arrow keys, Home and End.
        self.keys(*[Keys.TAB] * 9)
        self.assertEqual(self.session.script("return document.activeElement.id"), "CallsList")
        self.keys(Keys.ARROW_UP)
        self.assertEqual(self.chosen(), 1079)
        self.keys(Keys.HOME)
        self.assertEqual(self.words(), "Vor dem ersten von 1082 Aufrufen: nichts gezeichnet")
        self.keys(Keys.ARROW_DOWN)
        self.assertEqual(self.chosen(), 1)
        self.keys("a")
        self.assertEqual(toggle.get_attribute("aria-expanded"), "false")
        self.assertTrue(self.session.script("return CallsPanel.hidden"))

    def test_the_open_panel_covers_no_group(self):
        """Opened on a desktop's page, the panel over the scene's left keeps clear of the groups
        below it, also once the chosen call's words and state have filled it."""
        self.assertIs(self.session.open(1280, 800, query="example=fire:40"), True)
        self.session.script("document.querySelector('#Fontaene').focus()")
        self.keys("p")
        self.session.after_two_frames()
        self.keys("a")
        self.session.after_two_frames()
        boxes = self.session.script(
            "return Object.fromEntries([...document.querySelectorAll('#ClientArea > .group')]"
            ".filter((g) => g.getClientRects().length > 0).map((g) => {"
            " const r = g.getBoundingClientRect(); return [g.id, [r.left, r.top, r.right, r.bottom]];"
            "}))")
        calls = boxes.pop("CallsPanel")
        covered = [name for name, (left, top, right, bottom) in boxes.items()
                   if left < calls[2] and calls[0] < right and top < calls[3] and calls[1] < bottom]
        self.assertEqual(covered, [], f"the calls' panel {calls} over {covered}")

    def test_a_new_frame_is_recorded_paused_and_closes_the_calls_running(self):
        # Ein Schritt draws the next tick's frame: its calls are listed at the same call, and
        # the scene shows it cut there. Weiter runs on: the calls close, nothing is recorded.
        self.open_calls("example=fireworks:3&calls=671")
        before = self.frame()["calls"]
        self.session.click("#StepButton")
        after = self.frame()["calls"]
        self.assertEqual(self.chosen(), 671)
        self.assertNotEqual(after[670], before[670], "the spark did not move")
        self.assertEqual(self.words().split(": ", 1)[1].split(",")[0],
                         "glVertex3f " + after[670].split("x = ")[1].split(",")[0])
        self.session.click("#PauseButton")
        self.session.script("window.funkenreigen.tick(1)")
        self.assertTrue(self.session.script("return CallsPanel.hidden"))
        self.assertEqual(
            self.session.element("#CallsToggle").get_attribute("aria-expanded"), "false")
        self.assertIsNone(self.frame(), "still recording while running")

    # ---- The address ----

    def test_the_address_opens_the_chosen_call(self):
        cases = [("example=fire:40&follow=17&calls=4571", 4571, f"Aufruf 4571 von 11{N}179"),
                 ("example=fireworks:3&calls=99999", 1082, "Aufruf 1082 von 1082")]
        for query, chosen, position in cases:
            with self.subTest(query):
                self.open_calls(query)
                self.assertEqual(self.chosen(), chosen)
                self.assertEqual(self.words().split(":")[0], position)
                self.assertEqual(self.session.script("return PauseButton.textContent"), "Weiter")
                self.assertEqual(
                    self.session.element("#CallsToggle").get_attribute("aria-expanded"), "true")

    # ---- The list ----

    def rows_shown(self):
        return self.session.script(ROWS_SHOWN)

    def assert_rows_are_the_frames(self, rows):
        calls = self.frame()["calls"]
        shown = [(index, text) for kind, index, text in rows if kind == "call"]
        self.assertTrue(shown, "no call in sight")
        for index, text in shown:
            self.assertEqual(text, calls[index], f"the row of call {index}")

    def test_the_rows_in_sight_are_the_frames_own_after_a_step_a_fold_and_a_new_frame(self):
        # The fireworks' sparks change colour from tick to tick: call 582 is a spark's glColor3f.
        self.open_calls("example=fireworks:3&calls=583")
        self.session.click("#CallsPanel button[data-unit=call][data-direction=forward]")
        before = self.rows_shown()
        self.assert_rows_are_the_frames(before)
        self.assertIn(582, [row[1] for row in before if row[0] == "call"])
        # A group folded or unfolded where its row stands.
        _, group, expanded = next(row for row in before if row[0] == "group")
        fold = (f"document.querySelector('#CallsList .calls-fold[data-group=\"{group}\"]')"
                ".click()")
        self.session.script(fold)
        folded = self.rows_shown()
        self.assertIn(["group", group, "false" if expanded == "true" else "true"], folded)
        self.assert_rows_are_the_frames(folded)
        self.session.script(fold)
        # The next tick's frame, recorded at the same call: its own calls, not the last one's.
        self.session.click("#StepButton")
        after = self.rows_shown()
        self.assert_rows_are_the_frames(after)
        self.assertNotEqual(after, before, "nothing in sight changed")
        # Scrolled on, the rows in sight are those there.
        self.assertTrue(self.session.script(SCROLL_ON), "a row shown lies out of sight")
        scrolled = self.rows_shown()
        self.assert_rows_are_the_frames(scrolled)
        self.assertNotEqual(scrolled, after, "nothing in sight changed")

    # ---- Many calls ----

    def test_the_9999_spark_frame_keeps_only_the_rows_in_sight(self):
        self.open_calls("example=fireworks:3&spark-count=9999&calls=0")
        total = len(self.frame()["calls"])
        self.assertGreater(total, 40000)
        rows = "return document.querySelectorAll('#CallsList .calls-row:not([hidden])').length"
        for scrolled in ("0", "CallsList.scrollHeight"):
            with self.subTest(scrolled=scrolled):
                self.session.script(f"CallsList.scrollTop = {scrolled};"
                                    "CallsList.dispatchEvent(new Event('scroll'))")
                self.assertLess(self.session.script(rows), 20)
                self.assertLess(self.session.script(
                    "return document.getElementById('CallsPanel').querySelectorAll('*').length"),
                    200)
        # At the end of the list its last row, as the list counts them for a screen reader.
        place = self.session.script(
            "const rows = [...document.querySelectorAll('#CallsList .calls-row:not([hidden])')];"
            "const last = rows[rows.length - 1];"
            "return [last.ariaPosInSet, last.ariaSetSize, last.textContent]")
        self.assertEqual(place[0], place[1], place[2])


class Phone(unittest.TestCase):
    """390 x 844 CSS px at device scale 3 with touch: the panel below the scene, and a tap."""

    def test_touch_steps_below_the_scene(self):
        with site_session(ARGS.site, scale=3, touch=True) as session:
            self.assertIs(session.open(390, 844, query="example=fireworks:3&calls=300",
                                       whole_page=True), True)
            session.after_two_frames()
            scene = session.script("return scene.getBoundingClientRect().toJSON()")
            panel = session.script("return CallsPanel.getBoundingClientRect().toJSON()")
            self.assertGreaterEqual(panel["top"], scene["bottom"], "the panel hides the scene")
            button = "#CallsPanel button[data-unit=call][data-direction=forward]"
            session.script(f"document.querySelector('{button}').scrollIntoView()")
            box = session.script(f"return document.querySelector('{button}')"
                                 ".getBoundingClientRect().toJSON()")
            self.assertGreaterEqual(min(box["width"], box["height"]), 24)
            session.tap(box["x"] + box["width"] / 2, box["y"] + box["height"] / 2)
            self.assertTrue(session.script("return CallsNews.textContent")
                            .startswith("Aufruf 301 von "))


if __name__ == "__main__":
    Stepper.site = ARGS.site
    unittest.main(argv=UNITTEST_ARGV, verbosity=2)
