"""The page on a phone and a tablet, each turned, and on a desktop window resized: every control
group inside the view or reachable by scrolling after each turn and resize, laid out as a fresh
page of that size lays it out; targets of at least 24 x 24 CSS px and texts of at least 13 px
where the pointer is a finger; the backing store at the screen's ratio up to 2; a tap moving
the launch point as a click does. Where the pointer is a finger the scene is held in sight with
the pace's bar while the rest scrolls, a followed particle's record readable beside it, and the
fireworks' sparks are in the scene on arrival and after a tap at each corner and the middle.

Chromium starts at the device's scale factor (--force-device-scale-factor) with touch input
(CDP Emulation.setTouchEmulationEnabled, which also makes the pointer coarse, as a phone's is);
a turn swaps the page's width and height as the window's resize does (see chromium.py). Taps
are real touch events (CDP Input.dispatchTouchEvent), not mouse events."""

import io
import os
import sys
import unittest

import numpy
from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import set_viewport  # noqa: E402
from page import READ_TEXT_BOXES, parse_arguments, site_session, text_faults  # noqa: E402

ARGS, UNITTEST_ARGV = parse_arguments()

GROUPS = ["Panel1", "RadioGroup1", "RadioGroup2", "Panel5", "RadioGroup3", "Panel2", "PaceBar"]
MIN_TARGET = 24  # CSS px, WCAG 2.2's 2.5.8
MIN_TEXT = 13  # CSS px, the desktop's panel font
MAX_BACKING_RATIO = 2
# Room enough to read a panel's heading and a few rows (the page's own measure for its panels).
READABLE_HEIGHT = 64
# A followed spark's slot, and the ticks run before it is followed.
FOLLOWED = "example=fireworks:12&follow=3"

# Every group's place, the view's size and the document's: read in one step.
READ_LAYOUT = r"""
const rect = (element) => { const r = element.getBoundingClientRect();
  return [r.left + scrollX, r.top + scrollY, r.width, r.height]; };
const groups = {};
for (const id of arguments[0]) {
  const element = document.getElementById(id);
  groups[id] = element.getClientRects().length ? rect(element) : null;
}
const scene = document.getElementById('scene');
return {groups, view: [innerWidth, innerHeight],
        page: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
        scene: rect(scene), backing: [scene.width, scene.height],
        ratio: devicePixelRatio, coarse: matchMedia('(pointer: coarse)').matches,
        narrow: document.documentElement.classList.contains('narrow')};
"""

# What a finger must hit and what an eye must read, with their sizes.
READ_TARGETS = r"""
const shown = (e) => e.getClientRects().length > 0;
const targets = [...document.querySelectorAll(
    '#MenuBar button, #PaceBar button, #PaceBar select, .group .spin-edit > input, ' +
    '.group .spin-edit > button, ' +
    '.group label, .group input[type=text]')].filter(shown).map((e) => {
  const r = e.getBoundingClientRect();
  return [e.closest('[id]').id + ' ' + e.tagName + (e.className ? '.' + e.className : ''),
          r.width, r.height];
});
const texts = [...document.querySelectorAll('#MenuBar button, .group span, .group input')]
    .filter(shown)
    .map((e) => [e.id || e.closest('[id]').id, parseFloat(getComputedStyle(e).fontSize)]);
return {targets, texts};
"""


# Where a finger is the pointer: the scene's, the pace bar's, the followed particle's record's
# and the last group's boxes in the view ([left, top, width, height]), after scrolling to the
# page's end or the record into view as focus does (or not at all).
READ_HELD = r"""
const scroll = arguments[0];
if (scroll === 'end')
  scrollTo(0, document.documentElement.scrollHeight);
else if (scroll === 'record')
  document.getElementById('FollowPanel').scrollIntoView({block: 'nearest'});
else
  scrollTo(0, 0);
const rect = (element) => { const r = element.getBoundingClientRect();
  return [r.left, r.top, r.width, r.height]; };
const groups = [...document.querySelectorAll('#ClientArea > .group')]
    .filter((group) => group.getClientRects().length > 0);
const last = groups.reduce((a, b) => (b.getBoundingClientRect().bottom >
                                      a.getBoundingClientRect().bottom ? b : a));
return {view: [innerWidth, innerHeight], scene: rect(document.getElementById('scene')),
        bar: rect(document.getElementById('PaceBar')),
        record: rect(document.getElementById('FollowPanel')), last: rect(last),
        narrow: document.documentElement.classList.contains('narrow')};
"""
# The keyboard's cursor: its middle in CSS px from the scene's top left and from the view's, and
# how far the page is scrolled.
READ_CURSOR = r"""
const c = document.getElementById('SceneCursor').getBoundingClientRect();
const s = document.getElementById('scene').getBoundingClientRect();
const x = c.left + c.width / 2, y = c.top + c.height / 2;
return {x: x - s.left, y: y - s.top, viewX: x, viewY: y, scrolled: scrollY + scrollX};
"""
CURSOR_STEP = 10  # CSS px an arrow key moves it

# Ticks after which every spark has been launched again: a flight takes at most the flight
# speed's 15 and 9 steps.
RELAUNCHED_TICKS = 30


def spark_pixels(frame):
    """The pixels of sparks in the start's colour scheme (Feuer-Effekt, red to yellow: much
    red, little blue), which neither the scene's white texts nor its black ground are."""
    return int(numpy.count_nonzero((frame[:, :, 0] > 128) & (frame[:, :, 2] < 64)))


# Every group shown over the scene, in the scene's device pixels [left, top, right, bottom]
# (rounded outwards), clipped to the scene.
READ_GROUPS_OVER_SCENE = r"""
const scene = document.getElementById('scene');
const s = scene.getBoundingClientRect(), ratio = scene.width / s.width;
const over = {};
for (const group of document.querySelectorAll('.group')) {
  const r = group.getBoundingClientRect();
  if (!group.getClientRects().length || r.right <= s.left || r.left >= s.right ||
      r.bottom <= s.top || r.top >= s.bottom)
    continue;
  const clip = (v, low, high) => Math.min(Math.max(v, low), high);
  over[group.id] = [Math.floor((clip(r.left, s.left, s.right) - s.left) * ratio),
                    Math.floor((clip(r.top, s.top, s.bottom) - s.top) * ratio),
                    Math.ceil((clip(r.right, s.left, s.right) - s.left) * ratio),
                    Math.ceil((clip(r.bottom, s.top, s.bottom) - s.top) * ratio)];
}
return over;
"""


# The launch point, in the scene's device pixels, as the module holds it.
READ_LAUNCH_POINT = r"""
const done = arguments[arguments.length - 1];
import(new URL('page/program.js', document.baseURI).href).then((p) => done(p.readLaunchPoint()));
"""
# Where each example prints its texts, and in which colour (black on the fountain's pale ground,
# white on the flame's and the fireworks' black), with the lines of its caption.
TEXTS = {"fountain": ((0, 0, 0), 3), "fire": ((255, 255, 255), 1),
         "fireworks": ((255, 255, 255), 1)}


def text_on_pale(frame):
    """The fountain's letters: dark on its pale ground, which its light blue points are not."""
    return frame.max(axis=2) < 128


def text_and_sparks_on_black(frame):
    """The fireworks' white letters and their sparks in the start's colour scheme: anything lit
    on the black ground."""
    return frame.max(axis=2) > 96


def inside(box, view):
    left, top, width, height = box
    return left >= 0 and top >= 0 and left + width <= view[0] + 0.5 and \
        top + height <= view[1] + 0.5


def overlapping(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def visible_part(box, view, covers):
    """How many CSS px of the box's height are in the view and under none of the covers, taken
    in the box's own column: the covers that share its columns."""
    left, top, width, height = box
    rows = range(max(0, int(top)), min(int(view[1]), int(top + height)))
    hidden = [c for c in covers if c[0] < left + width and left < c[0] + c[2]]
    return sum(1 for y in rows if not any(c[1] <= y < c[1] + c[3] for c in hidden))


class Devices(unittest.TestCase):
    """One Chromium per device scale; each device's cases share it."""

    def check_reachable(self, session, label):
        """Every group shown and inside the page's width, the page no wider than the view; on the
        narrow layout no group over another, on the wide one every group inside the view
        without scrolling."""
        layout = session.script(READ_LAYOUT, GROUPS)
        view_width, view_height = layout["view"]
        bottom = layout["page"][1] if layout["narrow"] else view_height
        self.assertLessEqual(layout["page"][0], view_width, f"{label}: the page scrolls sideways")
        placed = []
        for name, place in layout["groups"].items():
            self.assertIsNotNone(place, f"{label}: {name} is not shown")
            left, top, width, height = place
            self.assertGreaterEqual(left, 0, f"{label}: {name} starts left of the page")
            self.assertLessEqual(left + width, view_width, f"{label}: {name} ends right of it")
            self.assertGreaterEqual(top, 0, f"{label}: {name} starts above the page")
            self.assertLessEqual(top + height, bottom, f"{label}: {name} ends below the page")
            if layout["narrow"]:
                for other, (o_left, o_top, o_width, o_height) in placed:
                    self.assertFalse(left < o_left + o_width and o_left < left + width and
                                     top < o_top + o_height and o_top < top + height,
                                     f"{label}: {name} lies over {other}")
            placed.append((name, place))
        return layout

    def check_backing_store(self, layout, label):
        """The screen's ratio up to 2, on every layout (the phone's scene too: it is held to a
        part of the screen, and no taller in device pixels than a desktop window's)."""
        width, height = layout["scene"][2:]
        ratio = min(layout["ratio"], MAX_BACKING_RATIO)
        self.assertEqual(layout["backing"], [round(width * ratio), round(height * ratio)],
                         f"{label}: the backing store")

    def check_targets(self, session, label):
        found = session.script(READ_TARGETS)
        small = [t for t in found["targets"] if t[1] < MIN_TARGET or t[2] < MIN_TARGET]
        self.assertEqual(small, [], f"{label}: targets under {MIN_TARGET} CSS px")
        tiny = [t for t in found["texts"] if t[1] < MIN_TEXT]
        self.assertEqual(tiny, [], f"{label}: texts under {MIN_TEXT} px")

    def show_every_group(self, session):
        session.click_menu("Feuerwerk")
        session.tick(1)

    def run_device(self, width, height, scale):
        with site_session(ARGS.site, scale=scale, touch=True) as session:
            # Turned and back: each time the page was laid out for the size before.
            self.resize_through(session, [(width, height), (height, width), (width, height)],
                                touch=True)
            self.check_tap(session, width, height)
            for w, h in [(width, height), (height, width)]:
                label = f"{w}x{h} at {scale}"
                with self.subTest(held=label):
                    self.check_held(session, w, h, label)
                with self.subTest(sparks=label):
                    self.check_sparks_in_sight(session, w, h, label)
                with self.subTest(cursor=label):
                    self.check_cursor_over_held_scene(session, w, h, label)
                with self.subTest(texts=label):
                    self.check_texts_whole_and_apart(session, w, h, label)
                with self.subTest(places=label):
                    self.check_places_under_the_finger(session, w, h, label)

    def check_held(self, session, width, height, label):
        """The scene whole in the view with the pace's bar, on arrival and with the page scrolled
        to its end; a followed particle's record readable on arrival and scrolled into view
        (as focus scrolls it), the scene still whole beside it."""
        self.assertIs(session.open(width, height, whole_page=True, query=FOLLOWED), True)
        for moment, scroll in (("on arrival", None), ("scrolled to the end", "end"),
                               ("the record scrolled into view", "record")):
            held = session.script(READ_HELD, scroll)
            where = f"{label}, {moment}"
            self.assertTrue(held["narrow"] and held["view"] == [width, height], where)
            self.assertTrue(inside(held["scene"], held["view"]),
                            f"{where}: the scene {held['scene']} is not whole in the view")
            self.assertTrue(inside(held["bar"], held["view"]),
                            f"{where}: the pace's bar {held['bar']} is not whole in the view")
            self.assertFalse(overlapping(held["bar"], held["scene"]),
                             f"{where}: the bar lies over the scene")
            if scroll == "end":
                self.assertTrue(inside(held["last"], held["view"]),
                                f"{where}: the last group {held['last']} is not in the view")
            if scroll == "end":
                continue
            shown = visible_part(held["record"], held["view"], [held["scene"], held["bar"]])
            self.assertGreaterEqual(shown, min(READABLE_HEIGHT, held["record"][3]),
                                    f"{where}: {shown} px of the record {held['record']} shown")

    def check_cursor_over_held_scene(self, session, width, height, label):
        """The keyboard's cursor stays on the held scene where it was put, and drawn over it,
        when the page scrolls under the scene, and an arrow key then moves it from there."""
        self.assertIs(session.open(width, height, whole_page=True,
                                   query="example=fireworks:3"), True)
        session.script("document.querySelector('#MenuBar [role=menuitem]:not([tabindex=\"-1\"])')"
                       ".focus()")
        ActionChains(session.driver).send_keys(Keys.TAB).perform()
        self.assertEqual(session.script("return document.activeElement.id"), "scene", label)
        start = session.script(READ_CURSOR)
        session.script("scrollTo(0, document.documentElement.scrollHeight)")
        ActionChains(session.driver).send_keys(Keys.ARROW_LEFT).perform()
        moved = session.script(READ_CURSOR)
        self.assertGreater(moved["scrolled"], 0, f"{label}: the page did not scroll")
        self.assertEqual([moved["x"], moved["y"]], [start["x"] - CURSOR_STEP, start["y"]],
                         f"{label}: the cursor left its place on the scene: {start} {moved}")
        shot = numpy.array(Image.open(io.BytesIO(session.driver.get_screenshot_as_png())))
        scale = session.driver.device_scale
        row, column = round(moved["viewY"] * scale), round(moved["viewX"] * scale)
        self.assertTrue((shot[row, column, :3] > 200).all(),
                        f"{label}: the cursor is not drawn at {moved}: {shot[row, column]}")

    def check_texts_whole_and_apart(self, session, width, height, label):
        """In each example the title and every line of its caption whole inside the held scene
        and no two over each other: by the module's boxes of their letters, and by the picture,
        each of whose text pixels lies in one of those boxes, none at the scene's edge."""
        for example, (colour, lines) in TEXTS.items():
            where = f"{label}, {example}"
            self.assertIs(session.open(width, height, whole_page=True,
                                       query=f"example={example}:30"), True)
            frame = session.tick_and_read(1)
            boxes = session.driver.execute_async_script(READ_TEXT_BOXES, None)
            self.assertEqual(len(boxes), 1 + lines, f"{where}: texts drawn {boxes}")
            self.assertEqual(text_faults(frame, boxes, colour), [], where)

    def check_places_under_the_finger(self, session, width, height, label):
        """On the held scene, however many logical pixels it is drawn with, a tap launches the
        fireworks from the device pixel under the finger; the keyboard's cursor then starts
        there; and with the frame's calls open a tap's pixel is marked where the finger was."""
        self.assertIs(session.open(width, height, whole_page=True, query="example=fireworks:3"),
                      True)
        left, top, scene_width, scene_height = session.script(READ_HELD, None)["scene"]
        ratio = session.script("return scene.width / scene.getBoundingClientRect().width")
        # Between device pixels' edges, so that rounding either way would show.
        x, y = round(scene_width * 0.3) + 0.3, round(scene_height * 0.7) + 0.7
        session.tap(left + x, top + y)
        point = session.driver.execute_async_script(READ_LAUNCH_POINT)
        self.assertEqual([point["x"], point["y"]], [int(x * ratio), int(y * ratio)],
                         f"{label}: the tap at {x, y} launches from elsewhere")
        session.script("document.querySelector('#MenuBar [role=menuitem]:not([tabindex=\"-1\"])')"
                       ".focus()")
        ActionChains(session.driver).send_keys(Keys.TAB).perform()
        cursor = session.script(READ_CURSOR)
        self.assertLessEqual(max(abs(cursor["x"] - x), abs(cursor["y"] - y)), 1,
                             f"{label}: the cursor starts at {cursor}, not at the tap {x, y}")
        self.assertIs(session.open(width, height, whole_page=True,
                                   query="example=fireworks:3&calls=0"), True)
        session.after_two_frames()
        left, top = session.script(READ_HELD, None)["scene"][:2]
        session.tap(left + x, top + y)
        # As the learner sees it: once the scroll that brings the story into view is shown.
        session.after_two_frames()
        mark = session.script("const m = StoryMark.getBoundingClientRect(), "
                              "s = scene.getBoundingClientRect(); "
                              "return [m.left + m.width / 2 - s.left, m.top + m.height / 2 - s.top]")
        self.assertLessEqual(max(abs(mark[0] - x), abs(mark[1] - y)), 1,
                             f"{label}: the story's mark at {mark}, not at the tap {x, y}")
        # A finger reaches as far on it as on any page: a tap 21 CSS px left of the leftmost
        # spark drawn (its left edge, the middle a little farther) picks it, within 24.
        self.assertIs(session.open(width, height, whole_page=True,
                                   query="example=fireworks:12&paused=yes"), True)
        session.click("#FollowToggle")
        frame = session.paint_and_read()
        rows, columns = numpy.nonzero((frame[:, :, 0] > 128) & (frame[:, :, 2] < 64))
        leftmost = int(numpy.argmin(columns))
        left, top = session.script(READ_HELD, None)["scene"][:2]
        session.tap(left + columns[leftmost] / ratio - 21, top + (rows[leftmost] + 0.5) / ratio)
        self.assertRegex(session.script("return FollowTitle.textContent"), r"^Teilchen \d+$",
                         f"{label}: a tap 21 CSS px beside a spark picks nothing")

    def check_sparks_in_sight(self, session, width, height, label):
        """Sparks drawn in the scene when the fireworks are opened by the address and chosen from
        the menu, and after a tap at each corner of the scene and its middle (once every
        spark has been launched again from there)."""
        for arrival in ("address", "menu"):
            self.assertIs(session.open(width, height, whole_page=True,
                                       query="example=fireworks:30" if arrival == "address"
                                       else ""), True)
            if arrival == "menu":
                session.click_menu("Feuerwerk")
            frame = session.tick_and_read(1 if arrival == "address" else 30)
            self.assertGreater(spark_pixels(frame), 0, f"{label}: no spark in sight on arrival "
                               f"by the {arrival}")
        # The parallel projection shows less upwards than the perspective on a wide scene.
        for projection in ("perspective", "parallel"):
            self.assertIs(session.open(width, height, whole_page=True,
                                       query=f"example=fireworks:30&projection={projection}"),
                          True)
            left, top, scene_width, scene_height = session.script(READ_HELD, None)["scene"]
            inset = 4
            for name, (x, y) in {"top left": (inset, inset),
                                 "top right": (scene_width - inset, inset),
                                 "bottom left": (inset, scene_height - inset),
                                 "bottom right": (scene_width - inset, scene_height - inset),
                                 "middle": (scene_width / 2, scene_height / 2)}.items():
                session.script("scrollTo(0, 0)")
                session.tap(left + x, top + y)
                frame = session.tick_and_read(RELAUNCHED_TICKS)
                self.assertGreater(spark_pixels(frame), 0, f"{label}, {projection}: no spark "
                                   f"in sight after a tap at the {name}")

    def resize_through(self, session, sizes, touch):
        (width, height), *later = sizes
        self.assertIs(session.open(width, height, whole_page=True), True)
        self.show_every_group(session)
        for w, h in later:
            label = f"{w}x{h} at {session.driver.device_scale}"
            with self.subTest(size=label):
                set_viewport(session.driver, w, h)
                session.wait_for_layout(w, h)
                turned = self.check_reachable(session, label)
                self.check_backing_store(turned, label)
                self.assertEqual(turned["coarse"], touch, "a touch screen's pointer is coarse")
                if touch:
                    self.check_targets(session, label)
                self.assertIs(session.open(w, h, whole_page=True), True)
                self.show_every_group(session)
                fresh = session.script(READ_LAYOUT, GROUPS)
                self.assertEqual(turned["groups"], fresh["groups"],
                                 f"{label}: laid out as a page opened at this size")

    def check_tap(self, session, width, height):
        """A tap on the scene moves the launch point as a click at the same place does."""
        x, y = width // 3, height // 4

        def fireworks_after(press):
            self.assertIs(session.open(width, height, whole_page=True), True)
            session.click_menu("Feuerwerk")
            press()
            return session.tick_and_read(8)

        unpressed = fireworks_after(lambda: None)
        tapped = fireworks_after(lambda: session.tap(x, y))
        clicked = fireworks_after(lambda: session.click_at(x, y))
        self.assertFalse(numpy.array_equal(unpressed, clicked), "the click moves the launch point")
        self.assertTrue(numpy.array_equal(tapped, clicked), "the tap moves it as the click does")

    def test_desktop_window_resized(self):
        # From a full HD work area down to a small screen's, to a narrow window and back.
        with site_session(ARGS.site, scale=1) as session:
            self.resize_through(session, [(1920, 1040), (1280, 800), (1024, 600), (700, 500),
                                          (1920, 1040)], touch=False)

    def test_wide_layout_from_the_rules_side_by_side_size(self):
        # The desktop's rule stands its groups side by side from 847 px wide on, but its
        # groups stand over the scene's lower part: on a 1000 px wide page they leave the
        # fireworks' caption clear from 686 px of height on (a window of 1000 x 700
        # among them). One pixel less either way is the narrow layout.
        with site_session(ARGS.site, scale=1) as session:
            self.assertIs(session.open(847, 1000, whole_page=True), True)
            for width, height, narrow in [(847, 1000, False), (846, 1000, True),
                                          (1000, 686, False), (1000, 685, True),
                                          (847, 360, True), (1000, 700, False)]:
                set_viewport(session.driver, width, height)
                session.wait_for_layout(width, height)
                self.assertEqual(session.script(READ_LAYOUT, [])["narrow"], narrow,
                                 f"{width}x{height}")

    def test_groups_leave_the_scene_readable_and_its_sparks_in_sight(self):
        """A desktop zoomed to 200 % and small wide windows: wherever a group stands over the
        scene, it covers none of the title's and caption's letters and none of the sparks,
        in the fountain (black letters on its pale ground) and the fireworks (white letters,
        red to yellow sparks). A window of 1000 x 700 and a full HD screen keep its layout."""
        for width, height, scale, narrow in [(960, 475, 2, True), (900, 600, 1, True),
                                             (1280, 560, 1, True), (1000, 700, 1, False),
                                             (1920, 1040, 1, False)]:
            with site_session(ARGS.site, scale=scale) as session:
                for example, ink in (("fountain:30", text_on_pale),
                                     ("fireworks:30", text_and_sparks_on_black)):
                    label = f"{example} at {width}x{height} at {scale}"
                    with self.subTest(label):
                        self.assertIs(session.open(width, height, whole_page=True,
                                                   query=f"example={example}"), True)
                        layout = session.script(READ_LAYOUT, [])
                        self.assertEqual(layout["narrow"], narrow, label)
                        frame = session.tick_and_read(1)
                        inked = ink(frame)
                        self.assertGreater(int(inked.sum()), 0, f"{label}: nothing inked")
                        covered = {name: int(inked[top:bottom, left:right].sum())
                                   for name, (left, top, right, bottom)
                                   in session.script(READ_GROUPS_OVER_SCENE).items()}
                        self.assertEqual({name: count for name, count in covered.items()
                                          if count}, {},
                                         f"{label}: inked pixels under groups")

    def test_phone(self):
        self.run_device(390, 844, 3)

    def test_small_phone(self):
        # Turned, too low for the groups' column beside the scene: held at the top.
        self.run_device(375, 667, 2)

    def test_tablet(self):
        self.run_device(768, 1024, 2)


if __name__ == "__main__":
    unittest.main(argv=UNITTEST_ARGV)
