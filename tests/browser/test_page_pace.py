"""The page's pace and the flame's registry, used as a user uses them: a pause keeps the frame over
the real timer's beats and through a resize, and shows the example just chosen before the timer
has drawn it; single steps give the frame of as many timer ticks; the real timer ticks ten times
a second at 1/1 and its fraction at each slower pace, and the pace changes nothing but that
time; a value written into the registry changes the flame at once, a refused one changes nothing
and is said beside its field, and the open registry shows the flame made anew for more discs;
the open registry and a followed particle's record leave the scene's title, every group and each
other clear at every wide page's size, and the pace's bar leaves every menu entry whole; all
of it from the keyboard, with the names Chromium's accessibility tree gives."""

import io
import os
import sys
import unittest

import numpy
from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.wait import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import set_viewport  # noqa: E402
from page import MENU_HEIGHT, SessionTestCase, parse_arguments  # noqa: E402

ARGS, UNITTEST_ARGV = parse_arguments()

WIDTH, HEIGHT = 640, 360  # the scene, CSS px
TICK_MS = 100  # the desktop's timer
# The real timer's mean period over about three seconds, against its nominal one: never more
# than 5 % shorter (its beats come late, never early; seen: -1.4 % at 1/10 over 3 ticks), and at
# most 35 % longer, since the page shares two cores with builds and other browsers and a late
# beat makes the next one late too (seen: +23 % at 1/1 under a load average of 20). A tick
# doubled or a pace not taken is 50 % off or more.
PERIOD_SHORTER_AT_MOST = 0.05
PERIOD_LONGER_AT_MOST = 0.35
MEASURED_SPAN_MS = 3000
TIMER_WAIT = 60  # s, for the timer's beats on a busy machine

READ_TICKS = "return window.funkenreigen.ticks()"
# A frame drawn as an expose draws it and read back in the same script: paused, it moves nothing.
REDRAW_AND_READ = "window.funkenreigen.paint(); return window.funkenreigen.readFrame()"

# In the page's notation: a decimal comma, a vector's numbers between semicolons.
START_REGISTRY = [
    ("Rotation", "0; 0; 0"), ("FlameRadius", "5"), ("PLife", "3"), ("PLifeVar", "1"),
    ("Origin", "0; 0; 0"), ("MinSpeeds", "-3; 0,5; -3"), ("MaxSpeeds", "3; 7; 3"),
    ("ParticleRes", "9"),
]

# Values the registry refuses, its words for them, and the value still in force it names.
REFUSALS = [
    ("PLife", "drei", "Kein Zahlenwert", "3"),
    ("PLife", "0", "Außerhalb des Bereichs 0,05 bis 1000", "3"),
    ("Origin", "1; 2", "Drei Zahlenwerte erwartet", "0; 0; 0"),
    ("Origin", "0,5 1 2", "Drei Zahlenwerte erwartet", "0; 0; 0"),
    ("FlameRadius", "1 2 3", "Ein einzelner Zahlenwert erwartet", "5"),
    ("ParticleRes", "4,5", "Keine ganze Zahl", "9"),
    ("Rotation", "0; 400; 0", "Außerhalb des Bereichs -360 bis 360", "0; 0; 0"),
]

# Texts the registry takes in either notation, each with the same text in the address's, and
# the value it then shows.
TAKEN_EITHER_WAY = [
    ("PLife", "2,5", "2.5", "2,5"),
    ("MinSpeeds", "-1,5; 0,25; -1", "-1.5, 0.25, -1", "-1,5; 0,25; -1"),
    ("MinSpeeds", "−1,5; 0,25; −1", "-1.5 0.25 -1", "-1,5; 0,25; -1"),  # the record's minus sign
    ("Origin", "0,1,0", "0 1 0", "0; 1; 0"),  # the address's own notation, taken as it is
]

# A row's words on the page and as a screen reader hears its field: the refusal, if any, then
# what the parameter does, its unit and its range.
ROW_WORDS = r"""
const field = document.querySelector(`#RegistryPanel input[data-name="${arguments[0]}"]`);
const row = field.closest('tr');
const [refusal, purpose, measure] = ['.refusal', 'th .about', 'td .about']
    .map((selector) => row.querySelector(selector).textContent);
return {shown: [refusal, purpose, measure].filter(Boolean).join(' '), refusal, purpose, measure};
"""

# Wide pages, from the narrowest the desktop's layout takes to a full HD screen: a tall, narrow
# one, where the title reaches far to the left; the lowest ones, where its groups just leave
# the scene's captions clear; and sizes between.
WIDE_PAGES = [(847, 1000), (1000, 686), (1600, 600), (1024, 768), (1280, 720), (1280, 800),
              (1920, 700), (1920, 1080)]
# The groups a wide page may show over the scene, the record panel included.
SHOWN_GROUPS = ["Panel1", "Panel2", "Panel5", "RadioGroup1", "RadioGroup2", "RadioGroup3",
                "DiscPanel", "FollowPanel", "PaceBar"]

# The panels a user opens over the scene (the flame's registry, a followed particle's record):
# cases of which are open, from the page's address and the registry's button, with a refusal
# typed into the registry (which makes it wider) or not.
OPEN_PANELS = [
    ("registry", "fire:3", True, None, ["RegistryPanel"]),
    ("registry with a refusal", "fire:3", True, ("PLife", "0"), ["RegistryPanel"]),
    ("registry and a followed disc", "fire:3&follow=17", True, ("Origin", "1, 2"),
     ["RegistryPanel", "FollowPanel"]),
    ("a followed disc", "fire:3&follow=17", False, None, ["FollowPanel"]),
    # The fireworks' panel takes the middle of the scene's lower part.
    ("a followed spark", "fireworks:12&follow=3", False, None, ["FollowPanel"]),
    ("a followed fountain point", "fountain:24&follow=7", False, None, ["FollowPanel"]),
]

# The followed particle's ring as the scene draws it (scene/FollowMark.cpp), in 8-bit RGB.
RING_COLOUR = numpy.array([255, 51, 255])

# The camera's choices other than the first ones, by caption: each moves the title's letters
# in a frame of its own, without the page's size changing.
CAMERA_CHOICES = ["Blick von vorn, rechts", "Blick von vorn, oben", "Blick von vorn, rechts, oben",
                  "Parallelprojektion", "Blick von vorn"]
# A camera choice made as a click makes it, and the frame it shows drawn.
CHOOSE_CAMERA = r"""
const input = [...document.querySelectorAll('#RadioGroup2 input, #RadioGroup3 input')]
    .find((e) => e.labels[0].textContent.trim() === arguments[0]);
input.click();
window.funkenreigen.paint();
"""

# Each panel's box and whether it scrolls, the scene and every group shown, in CSS px of the
# view, in one step.
READ_PANEL_PLACES = r"""
const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
const groups = {};
for (const id of arguments[0]) {
  const group = document.getElementById(id);
  if (group.getClientRects().length)
    groups[id] = box(group);
}
const panels = {};
for (const id of arguments[1]) {
  const panel = document.getElementById(id), style = getComputedStyle(panel);
  panels[id] = {box: box(panel), hidden: panel.hidden,
                scrolls: [panel.scrollWidth > panel.clientWidth, panel.scrollHeight > panel.clientHeight],
                overflow: [style.overflowX, style.overflowY], rows: panel.querySelectorAll('tbody tr').length};
}
return {panels, scene: box(document.getElementById('scene')), groups};
"""

# Each control's box and whether the page hits it (or a part of it) at its centre and at its
# corners, a pixel inside: what a user clicking it anywhere on it reaches.
READ_HITS = r"""
return [...document.querySelectorAll(arguments[0])].filter((e) => e.getClientRects().length)
    .map((e) => {
  const r = e.getBoundingClientRect();
  const points = [[(r.left + r.right) / 2, (r.top + r.bottom) / 2], [r.left + 1, r.top + 1],
                  [r.right - 1, r.top + 1], [r.left + 1, r.bottom - 1], [r.right - 1, r.bottom - 1]];
  const missed = points.filter(([x, y]) => { const hit = document.elementFromPoint(x, y);
                                             return !(hit && e.contains(hit)); });
  return {id: e.id || e.textContent.trim(), box: [r.left, r.top, r.right, r.bottom], missed,
          inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight};
});
"""

def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


class Pace(SessionTestCase):
    site = ARGS.site

    # ---- the page, as the tests use it ----

    def open(self, example, ticks, timer=False):
        self.assertIs(self.session.open(WIDTH, HEIGHT, seed=1, timer=timer,
                                        query=f"example={example}:{ticks}"), True)
        self.session.script("document.activeElement.blur()")

    def keys(self, *keys):
        ActionChains(self.session.driver).send_keys(*keys).perform()

    def ticks(self):
        return self.session.script(READ_TICKS)

    def redraw_and_read(self):
        return self.session._frame(self.session.script(REDRAW_AND_READ))

    def wait_until(self, condition, message):
        return WebDriverWait(self.session.driver, TIMER_WAIT, poll_frequency=0.02).until(
            lambda _: condition(), message)

    def pause_by_key(self):
        self.keys("p")
        self.assertEqual(self.session.element("#PauseButton").text, "Weiter")
        self.assertTrue(self.session.element("#StepButton").is_enabled())

    def assert_same_frame(self, expected, actual, what):
        self.assertIsNotNone(actual)
        differing = int(numpy.count_nonzero(numpy.any(expected != actual, axis=2)))
        self.assertEqual(differing, 0, f"{what}: {differing} pixels differ")

    def registry_field(self, name):
        return self.session.element(f"#RegistryPanel input[data-name='{name}']")

    def registry_shown(self):
        return self.session.script(
            "return [...document.querySelectorAll('#RegistryPanel tbody tr')]"
            ".map(row => [row.querySelector('th .name').textContent, row.querySelector('input').value])")

    def type_registry(self, name, text):
        field = self.registry_field(name)
        field.click()
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text, Keys.ENTER)

    def open_flame_registry(self):
        """The flame after 3 ticks, paused, its registry's panel opened."""
        self.open("fire", 3)
        self.pause_by_key()
        self.session.click("#RegistryButton")
        self.assertEqual(self.registry_shown(), [list(row) for row in START_REGISTRY])

    def select_all_and_type(self, *keys):
        ActionChains(self.session.driver).key_down(Keys.CONTROL).send_keys("a") \
            .key_up(Keys.CONTROL).send_keys(*keys).perform()

    # ---- pause and steps ----

    def test_pause_keeps_the_frame_over_timer_beats_and_a_resize(self):
        for example in ("fountain", "fireworks"):
            with self.subTest(example=example):
                self.open(example, 5, timer=True)
                self.wait_until(lambda: self.ticks()["ticks"] >= 8, "the timer never ticked")
                self.pause_by_key()
                paused = self.ticks()
                frame = self.redraw_and_read()
                self.wait_until(lambda: self.ticks()["beats"] >= paused["beats"] + 5,
                                "the timer stopped beating while paused")
                self.assert_same_frame(frame, self.redraw_and_read(), "after five beats")
                for width, height in ((WIDTH - 160, HEIGHT - 90), (WIDTH, HEIGHT)):
                    set_viewport(self.session.driver, width, height + MENU_HEIGHT)
                    self.session.wait_for_layout(width, height + MENU_HEIGHT)
                self.assert_same_frame(frame, self.redraw_and_read(), "after a resize and back")
                self.assertEqual(self.ticks()["ticks"], paused["ticks"])
                # The comparisons can fail: one step moves the picture.
                self.keys("n")
                self.assertEqual(self.ticks()["ticks"], paused["ticks"] + 1)
                self.assertFalse(numpy.array_equal(frame, self.redraw_and_read()),
                                 "a step changed nothing in the picture")

    def test_a_control_changed_while_paused_is_shown_and_moves_nothing(self):
        """Paused, a change of projection is drawn at once, by the page itself, and that frame
        moves nothing: it is the frame of the same state drawn in that projection."""
        self.open("fountain", 3)
        self.session.click("#RadioGroup2 input[value='1']")
        self.pause_by_key()
        expected = self.redraw_and_read()
        self.open("fountain", 3)
        self.pause_by_key()
        self.redraw_and_read()
        shown = self.session.shown_scene()
        self.session.click("#RadioGroup2 input[value='1']")
        self.wait_until(lambda: self.session.shown_scene() != shown,
                        "the page did not draw the new projection while paused")
        self.assertEqual(self.ticks()["ticks"], 3)
        self.assert_same_frame(expected, self.redraw_and_read(), "the projection changed")

    def shown_scene(self):
        return numpy.asarray(Image.open(io.BytesIO(self.session.shown_scene())).convert("RGB"))

    def test_pause_straight_after_a_menu_command_shows_the_example_chosen(self):
        """Paused before the timer has drawn the example just chosen, the scene shows that
        example as the kept state draws it, not the example before."""
        self.open("fountain", 5)
        fountain = self.shown_scene()
        self.session.click_menu("Feuer")
        self.pause_by_key()
        shown = self.shown_scene()
        self.session.script("window.funkenreigen.paint()")
        self.assertFalse(numpy.array_equal(shown, fountain), "still the fountain")
        self.assert_same_frame(self.shown_scene(), shown, "the kept state drawn again")

    def test_steps_give_the_frame_of_as_many_timer_ticks(self):
        steps = 7
        for example in ("fountain", "fire", "fireworks"):
            with self.subTest(example=example):
                self.open(example, 3)
                ticked = self.session.tick_and_read(steps)
                self.open(example, 3)
                self.pause_by_key()
                self.keys(*["n"] * 4)
                for _ in range(steps - 4):
                    self.session.click("#StepButton")
                self.assertEqual(self.ticks()["ticks"], 3 + steps)
                self.assert_same_frame(ticked, self.redraw_and_read(), f"{steps} steps")

    # ---- the real timer's pace ----

    def mean_period(self):
        """The real timer's mean time between ticks (ms) over about MEASURED_SPAN_MS, from the
        page's own record of when each tick ran; and the ticks counted."""
        start_count = self.ticks()["ticks"]
        first = self.wait_until(
            lambda: (lambda r: r if r["ticks"] > start_count else None)(self.ticks()),
            "no tick after the pace changed")
        period = float(self.session.script("return document.getElementById('PaceChoice').value"))
        wanted = max(3, round(MEASURED_SPAN_MS / (TICK_MS * period)))
        last = self.wait_until(
            lambda: (lambda r: r if r["ticks"] >= first["ticks"] + wanted else None)(self.ticks()),
            "the timer stopped")
        count = last["ticks"] - first["ticks"]
        return (last["at"] - first["at"]) / count, count

    def test_real_timer_ticks_at_the_pace(self):
        """T steps through the paces; each one's mean period is 100 ms times its denominator."""
        # The scene before any menu command: the cheapest frame, so that the ticks' own work
        # delays the beats least.
        self.assertIs(self.session.open(WIDTH, HEIGHT, seed=1, timer=True), True)
        self.session.script("document.activeElement.blur()")
        for denominator in (1, 2, 4, 10):
            with self.subTest(pace=f"1/{denominator}"):
                if denominator != 1:
                    self.keys("t")
                self.assertEqual(self.session.script(
                    "return document.getElementById('PaceChoice').value"), str(denominator))
                period, count = self.mean_period()
                nominal = TICK_MS * denominator
                print(f"pace 1/{denominator}: mean period {period:.1f} ms over {count} ticks "
                      f"({period / nominal - 1:+.1%})", file=sys.stderr)
                self.assertTrue(-PERIOD_SHORTER_AT_MOST <= period / nominal - 1 <=
                                PERIOD_LONGER_AT_MOST, f"{period:.1f} ms a tick at 1/{denominator}")

    def test_pace_changes_nothing_but_the_time(self):
        """After as many ticks at a slower pace (the real timer's) the frame is that of as many
        ticks at 1/1."""
        for denominator in (2, 4):
            with self.subTest(pace=f"1/{denominator}"):
                self.open("fireworks", 2, timer=True)
                self.session.script(
                    "const choice = document.getElementById('PaceChoice');"
                    "choice.value = arguments[0]; choice.dispatchEvent(new Event('change'));",
                    str(denominator))
                self.wait_until(lambda: self.ticks()["ticks"] >= 6, "the timer never ticked")
                self.pause_by_key()
                ran = self.ticks()["ticks"]
                slow = self.redraw_and_read()
                self.open("fireworks", 2)
                self.session.tick(ran - 2)
                self.pause_by_key()
                self.assert_same_frame(slow, self.redraw_and_read(),
                                       f"{ran} ticks at 1/{denominator} and at 1/1")

    # ---- the flame's registry ----

    @staticmethod
    def flame_top(frame):
        """The highest row of the flame's glow in the scene's middle third (the title's letters
        stand above it, the example's caption below)."""
        height, width, _ = frame.shape
        middle = frame[height // 4:height * 3 // 4, width // 3:width * 2 // 3]
        rows = numpy.flatnonzero((middle.max(axis=2) > 80).any(axis=1))
        return height // 4 + int(rows[0]) if rows.size else height

    def flame_after(self, edit, ticks):
        self.open_flame_registry()
        edit()
        self.session.tick(ticks)
        return self.redraw_and_read()

    def test_longer_life_makes_a_taller_flame_at_once(self):
        """Discs born after PLife grows live longer and rise further, as test_fire_registry
        predicts of their lives."""
        ticks = 120  # 6 time units: most discs of a life of 3 +- 1 are born again by then
        plain = self.flame_after(lambda: None, ticks)
        longer = self.flame_after(lambda: self.type_registry("PLife", "20"), ticks)
        print(f"flame top: row {self.flame_top(plain)} at PLife 3, row "
              f"{self.flame_top(longer)} at PLife 20", file=sys.stderr)
        self.assertLess(self.flame_top(longer), self.flame_top(plain) - 10)
        self.assertEqual(self.registry_field("PLife").get_property("value"), "20")

    def row_words(self, name):
        return self.session.script(ROW_WORDS, name)

    def assert_heard_as_shown(self, name):
        """The field's description in the accessibility tree is what its row says beside it."""
        node = self.ax(f"#RegistryPanel input[data-name='{name}']")
        self.assertEqual(node["name"], name)
        self.assertEqual(node["description"], self.row_words(name)["shown"], name)
        return node

    def test_refusals_change_nothing_and_are_said_beside_the_field(self):
        """A refused text stays in its field, marked refused, with the refusal and the value
        still in force beside it, and the flame keeps that value."""
        plain = self.flame_after(lambda: None, 20)

        def refuse_all():
            for name, text, refusal, in_force in REFUSALS:
                self.type_registry(name, text)
                node = self.assert_heard_as_shown(name)
                self.assertEqual(node.get("invalid"), "true", f"{name} = {text!r}")
                self.assertEqual(self.registry_field(name).get_property("value"), text)
                self.assertEqual(self.row_words(name)["refusal"],
                                 f"{refusal}. Es gilt weiter: {in_force}", f"{name} = {text!r}")

        refused = self.flame_after(refuse_all, 20)
        self.assert_same_frame(plain, refused, "refused values")

    def test_a_refusal_names_the_value_taken_last(self):
        self.open_flame_registry()
        self.type_registry("PLife", "4,5")
        self.type_registry("PLife", "-1")
        self.assertEqual(self.row_words("PLife")["refusal"],
                         "Außerhalb des Bereichs 0,05 bis 1000. Es gilt weiter: 4,5")

    def test_rows_say_what_each_parameter_is_before_any_refusal(self):
        """Every row names what its parameter does, its unit and its range, as its field is
        heard, before anything is typed."""
        self.open_flame_registry()
        for name, _ in START_REGISTRY:
            with self.subTest(name=name):
                words = self.row_words(name)
                self.assertTrue(words["purpose"] and words["measure"], words)
                self.assertEqual(words["refusal"], "")
                self.assert_heard_as_shown(name)
        self.assertEqual(self.row_words("PLife")["measure"], "Zeiteinheiten, 0,05 bis 1000")
        self.assertEqual(self.row_words("Rotation")["measure"], "Grad, je Zahl -360 bis 360")
        self.assertEqual(self.row_words("ParticleRes")["measure"], "Ecken, ganze Zahl 3 bis 100")

    def test_decimal_comma_and_point_draw_the_same_flame(self):
        """The page's notation and the address's give the same value and the same flame, and
        the field then shows it in the page's."""
        for name, page_text, address_text, shown in TAKEN_EITHER_WAY:
            with self.subTest(text=page_text):
                frames = []
                for text in (page_text, address_text):
                    frames.append(self.flame_after(lambda: self.type_registry(name, text), 20))
                    self.assertEqual(self.registry_field(name).get_property("value"), shown)
                    self.assertNotEqual(self.ax(
                        f"#RegistryPanel input[data-name='{name}']").get("invalid"), "true")
                self.assert_same_frame(frames[0], frames[1], f"{page_text!r} and {address_text!r}")

    def test_reset_restores_the_start_values_and_the_picture(self):
        self.open_flame_registry()
        start = self.redraw_and_read()
        self.type_registry("Rotation", "0; 90; 30")
        self.assertEqual(self.ax("#RegistryPanel input[data-name='Rotation']").get("invalid"),
                         "false")
        # The discs read their rotation at each drawing: a paused redraw shows it turned.
        self.assertFalse(numpy.array_equal(start, self.redraw_and_read()), "the flame never turned")
        self.session.click("#RegistryReset")
        self.assertEqual(self.registry_shown(), [list(row) for row in START_REGISTRY])
        self.assert_same_frame(start, self.redraw_and_read(), "after Zurücksetzen")

    def resize_page(self, width, height):
        set_viewport(self.session.driver, width, height)
        self.session.wait_for_layout(width, height)

    def title_places(self):
        """{page size: [left, top, right, bottom]} of the title's letters, in CSS px of the view, as
        the scene before any menu command draws them: alone on its pale ground. The camera alone
        places them, the same in every example (scene/SceneFrame.cpp)."""
        places = {}
        self.assertIs(self.session.open(*WIDE_PAGES[0], whole_page=True), True)
        for width, height in WIDE_PAGES:
            self.resize_page(width, height)
            places[width, height] = self.title_place()
            self.assertIsNotNone(places[width, height], f"{width}x{height}: no title drawn")
        return places

    def title_place(self):
        """[left, top, right, bottom] of the title's letters in CSS px of the view, in a frame
        drawn now on a scene where nothing else is drawn; None where the camera shows none."""
        frame = self.session.paint_and_read()
        return self.place_in_view(numpy.any(frame != frame[-1, -1], axis=2))

    def place_in_view(self, mask):
        """[left, top, right, bottom] in CSS px of the view of the scene's pixels that mask marks
        (rows from the top, as a frame is read), or None where it marks none."""
        marked = numpy.argwhere(mask)
        if not marked.size:
            return None
        scene = self.session.script(
            "const r = scene.getBoundingClientRect(); return [r.left, r.top, r.width]")
        scale = scene[2] / mask.shape[1]
        (top, left), (bottom, right) = marked.min(axis=0), marked.max(axis=0) + 1
        return [scene[0] + left * scale, scene[1] + top * scale,
                scene[0] + right * scale, scene[1] + bottom * scale]

    def test_open_panels_leave_the_title_every_group_and_each_other_clear(self):
        """At every wide page's size, resized from one to the next: each open panel (the
        registry, a followed particle's record, both) covers neither the title's letters nor any
        group shown, the pace's bar and the other panel included, lies inside the scene, and
        scrolls where its rows need more room than it has."""
        titles = self.title_places()
        for case, example, registry, refusal, panels in OPEN_PANELS:
            self.assertIs(self.session.open(*WIDE_PAGES[0], whole_page=True,
                                            query=f"example={example}"), True)
            if registry:
                self.session.click("#RegistryButton")
            if refusal:
                self.type_registry(*refusal)
            for width, height in WIDE_PAGES:
                with self.subTest(case=case, page=f"{width}x{height}"):
                    self.resize_page(width, height)
                    place = self.session.script(READ_PANEL_PLACES, SHOWN_GROUPS, panels)
                    self.assert_panels_clear(place, titles[width, height])

    def ring_place(self):
        """[left, top, right, bottom] in CSS px of the view of the followed particle's ring as the
        scene draws it (its colour alone, in a frame drawn again), or None where none is drawn."""
        frame = self.redraw_and_read()
        return self.place_in_view(
            numpy.all(numpy.abs(frame[:, :, :3].astype(int) - RING_COLOUR) <= 8, axis=2))

    def test_record_panel_leaves_the_followed_ring_in_sight(self):
        """The record stands beside what it describes: at every wide page's size from 1024 px
        across, the ring of the followed particle is not under an open panel. (At 847 px the
        groups' columns leave the record's 460 px only the scene's middle.)"""
        for case, example, registry, refusal, panels in OPEN_PANELS:
            if "FollowPanel" not in panels:
                continue
            self.assertIs(self.session.open(*WIDE_PAGES[0], whole_page=True,
                                            query=f"example={example}"), True)
            if registry:
                self.session.click("#RegistryButton")
            for width, height in WIDE_PAGES:
                if width < 1024:
                    continue
                with self.subTest(case=case, page=f"{width}x{height}"):
                    self.resize_page(width, height)
                    ring = self.ring_place()
                    self.assertIsNotNone(ring, "no ring drawn")
                    place = self.session.script(READ_PANEL_PLACES, SHOWN_GROUPS, panels)
                    over = [name for name, panel in place["panels"].items()
                            if overlap(panel["box"], ring)]
                    self.assertEqual(over, [], f"the ring {ring} under them: {place}")

    def test_open_panels_leave_the_title_clear_where_the_camera_moves_it(self):
        """A projection or viewpoint chosen, the page's size unchanged: the frame that shows it
        places the open panels (the registry and a followed particle's record) anew, clear of
        the title where it stands now."""
        for width, height in WIDE_PAGES:
            titles = {}
            self.assertIs(self.session.open(width, height, whole_page=True), True)
            for caption in CAMERA_CHOICES:
                self.session.script(CHOOSE_CAMERA, caption)
                titles[caption] = self.title_place()
            self.assertIs(self.session.open(width, height, whole_page=True,
                                            query="example=fire:3&follow=17"), True)
            self.session.click("#RegistryButton")
            for caption in CAMERA_CHOICES:
                with self.subTest(page=f"{width}x{height}", camera=caption):
                    self.session.script(CHOOSE_CAMERA, caption)
                    place = self.session.script(READ_PANEL_PLACES, SHOWN_GROUPS,
                                                ["RegistryPanel", "FollowPanel"])
                    self.assert_panels_clear(place, titles[caption])

    def bar_hangs_below_the_menu(self):
        return self.session.script(
            "return document.getElementById('PaceBar').getBoundingClientRect().bottom >"
            " document.getElementById('scene').getBoundingClientRect().top")

    def test_record_panel_follows_the_pace_bar_between_rows(self):
        """At a width where the running bar ("Anhalten") hangs below the menu, over the scene's
        top right, and the paused one ("Weiter", shorter) fits in the menu's row: pausing leaves
        the record's corner free and the record moves up into it; resuming brings the bar back
        down and the record moves below it again. No frame is drawn in between: the bar's own
        change of size moves the record."""
        self.assertIs(self.session.open(*WIDE_PAGES[0], whole_page=True,
                                        query="example=fountain:24&follow=7"), True)
        hanging = []
        for width in range(WIDE_PAGES[0][0], 960, 2):
            self.resize_page(width, 700)
            hanging.append(self.bar_hangs_below_the_menu())
        running_fits = hanging.index(False)
        self.session.click("#PauseButton")
        for width in range(WIDE_PAGES[0][0], WIDE_PAGES[0][0] + 2 * running_fits, 2):
            self.resize_page(width, 700)
            if not self.bar_hangs_below_the_menu():
                break
        else:
            self.fail("the paused bar fits in the menu's row at no width the running one does not")
        self.session.click("#PauseButton")
        self.session.after_two_frames()
        panels = ["FollowPanel"]
        running = self.session.script(READ_PANEL_PLACES, SHOWN_GROUPS, panels)
        self.assert_panels_clear(running, None)
        self.session.click("#PauseButton")
        self.session.after_two_frames()
        paused = self.session.script(READ_PANEL_PLACES, SHOWN_GROUPS, panels)
        self.assertFalse(self.bar_hangs_below_the_menu())
        self.assert_panels_clear(paused, None)
        self.assertLess(paused["panels"]["FollowPanel"]["box"][1],
                        running["panels"]["FollowPanel"]["box"][1],
                        f"the record stayed below the room the bar left: {paused}")
        self.session.click("#PauseButton")
        self.session.after_two_frames()
        self.assertTrue(self.bar_hangs_below_the_menu())
        self.assert_panels_clear(self.session.script(READ_PANEL_PLACES, SHOWN_GROUPS, panels),
                                 None)

    def assert_panels_clear(self, place, title):
        scene = place["scene"]
        for name, panel in place["panels"].items():
            self.assertFalse(panel["hidden"], f"{name} not shown: {place}")
            box = panel["box"]
            if name == "RegistryPanel":
                self.assertEqual(panel["rows"], len(START_REGISTRY))
            self.assertFalse(title and overlap(box, title),
                             f"{name} over the title {title}: {place}")
            covered = [other for other, group in place["groups"].items()
                       if other != name and overlap(box, group)]
            self.assertEqual(covered, [], f"{name} over them: {place}")
            self.assertTrue(scene[0] <= box[0] and scene[1] <= box[1] and
                            box[2] <= scene[2] and box[3] <= scene[3],
                            f"{name} not inside the scene: {place}")
            for scrolls, overflow in zip(panel["scrolls"], panel["overflow"]):
                if scrolls:
                    self.assertIn(overflow, ("auto", "scroll"),
                                  f"{name}: rows cut off, not scrolled to: {place}")

    def test_menu_entries_stay_whole_beside_the_pace_bar(self):
        """At every wide page's size, with the bar as narrow as it is (paused, "Weiter", no
        registry's button) and as wide (the flame's, running), every menu entry and every
        control of the pace's bar is hit anywhere on it, within the view; and the bar, wherever
        it stands, covers neither the title's letters nor a group."""
        titles = self.title_places()
        for example, paused in (("fireworks:5", True), ("fire:3", False)):
            self.assertIs(self.session.open(*WIDE_PAGES[0], whole_page=True,
                                            query=f"example={example}"), True)
            if paused:
                self.session.click("#PauseButton")
            for width, height in WIDE_PAGES:
                with self.subTest(example=example, page=f"{width}x{height}"):
                    self.resize_page(width, height)
                    hits = self.session.script(READ_HITS, "#MenuBar button, #PaceBar > *")
                    # The menu's four; Anhalten, Ein Schritt, Tempo, Teilchen verfolgen, Aufrufe,
                    # Link kopieren, and Register beside the flame.
                    self.assertEqual(len(hits), 4 + (6 if paused else 7), hits)
                    unreachable = [hit for hit in hits if hit["missed"] or not hit["inside"]]
                    self.assertEqual(unreachable, [], "not hit where a user clicks them")
                    place = self.session.script(READ_PANEL_PLACES, SHOWN_GROUPS, ["PaceBar"])
                    bar = place["panels"]["PaceBar"]["box"]
                    self.assertFalse(overlap(bar, titles[width, height]), place)
                    self.assertEqual([name for name, group in place["groups"].items()
                                      if name != "PaceBar" and overlap(bar, group)], [], place)

    def test_embedded_form_shows_both_groups_beside_the_scene(self):
        """The guide's embedded form with the groups pace and registry: the registry filled from
        the running flame, each group whole inside the frame and beside the scene."""
        self.assertIs(self.session.open(900, 500, seed=1, whole_page=True,
                                        query="embed=pace,registry&example=fire:3"), True)
        self.assertEqual(self.registry_shown(), [list(row) for row in START_REGISTRY])
        places = self.session.script(
            "return ['scene', 'PaceBar', 'RegistryPanel'].map((id) => {"
            "  const r = document.getElementById(id).getBoundingClientRect();"
            "  return [r.left, r.top, r.right, r.bottom]; })")
        scene, *groups = places
        for left, top, right, bottom in groups:
            self.assertTrue(0 <= left and right <= 900 and 0 <= top and bottom <= 500, places)
            self.assertTrue(left >= scene[2] or top >= scene[3], f"over the scene: {places}")
            self.assertGreater(bottom - top, 20, places)
        self.type_registry("PLife", "0")
        self.assertEqual(self.row_words("PLife")["refusal"],
                         "Außerhalb des Bereichs 0,05 bis 1000. Es gilt weiter: 3")

    def test_embedded_form_without_the_registry_offers_no_register_button(self):
        """The guide's followed disc embeds the pace and the record but not the registry: a
        Register button there would open nothing."""
        self.assertIs(self.session.open(900, 500, seed=1, whole_page=True,
                                        query="embed=pace,follow&example=fire:3"), True)
        self.assertEqual(self.session.script(
            "const b = document.getElementById('RegistryButton');"
            "return [b.hidden, b.getBoundingClientRect().width];"), [True, 0])

    def test_registry_follows_the_flame_made_anew_for_more_discs(self):
        """More discs than the flame has make it anew at its start-up values, and the open
        registry shows them; fewer keep the flame, and the value written."""
        for discs, life_shown in (("5", "20"), ("20", "3")):
            with self.subTest(discs=discs):
                self.assertIs(self.session.open(
                    900, 500, seed=1, whole_page=True,
                    query="embed=discs,registry&example=fire:3&fire-discs=10"), True)
                self.type_registry("PLife", "20")
                self.session.type_into("Scheiben", discs)
                self.assertEqual(self.registry_field("PLife").get_property("value"), life_shown)

    # ---- the keyboard and the names ----

    def test_keyboard_and_names(self):
        session = self.session
        self.open("fire", 3)
        session.script("document.body.focus()")
        for selector, role, name, shortcut in (
                ("#PauseButton", "button", "Anhalten", "P"),
                ("#StepButton", "button", "Ein Schritt", "N"),
                ("#PaceChoice", "combobox", "Tempo", "T"),
                ("#RegistryButton", "button", "Register", None)):
            node = self.ax(selector)
            self.assertEqual((node["role"], node["name"], node.get("keyshortcuts")),
                             (role, name, shortcut), selector)
        self.assertEqual(self.ax("#StepButton").get("disabled"), True, "running, no step")
        self.keys("p")
        self.assertEqual(self.ax("#PauseButton")["name"], "Weiter")
        before = self.ticks()["ticks"]
        self.keys("n", "n", "t", "t")
        self.assertEqual(self.ticks()["ticks"], before + 2)
        self.assertEqual(session.element("#PaceChoice").get_attribute("value"), "4")
        # To the registry by Tab from its button, a value typed and taken with Enter.
        session.element("#RegistryButton").send_keys(Keys.ENTER)
        self.assertEqual(self.ax("#RegistryButton").get("expanded"), True)
        self.keys(Keys.TAB, Keys.TAB)
        focused = session.script("return document.activeElement.dataset.name ?? null")
        self.assertEqual(focused, "Rotation", "Tab from the button reaches the first value")
        self.assertEqual(self.ax("#RegistryPanel input[data-name='Rotation']")["name"],
                         "Rotation")
        self.keys(Keys.TAB)
        self.select_all_and_type("7", Keys.ENTER)
        self.assertEqual(self.registry_shown()[1], ["FlameRadius", "7"])
        # Letters typed into a value are the value's, not the keys' commands.
        self.select_all_and_type("p", Keys.ENTER)
        self.assertEqual(self.ax("#PauseButton")["name"], "Weiter")
        self.assertEqual(self.row_words("FlameRadius")["refusal"],
                         "Kein Zahlenwert. Es gilt weiter: 7")
        self.assertEqual(session.console_errors(), [])


if __name__ == "__main__":
    unittest.main(argv=UNITTEST_ARGV)
