"""The built guide site in Debian's Chromium, served over http on 127.0.0.1 with no other
network: every page loads without a console error and shows every picture and plot on it, the
search finds a function by its name, and each live example (the browser edition under play/, in
a frame) draws, and draws another picture when its input is changed on the guide's page (a live
stepper: when it steps), and each live stepper opens at the call its page speaks of; in a
desktop window of 1280 x 800 the mouse reaches every control of each live example, none lying
under another group, also once its pause button has changed its caption.

    /usr/bin/python3 tests/site/test_site_browser.py SITE_DIR
"""
import base64
import io
import pathlib
import re
import sys
import unittest

import numpy
from PIL import Image

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "browser"))
from chromium import chromium, console_errors, serve, set_viewport  # noqa: E402
from page import LIVE_CONTROLS_MISSED  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support import expected_conditions  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

SITE = pathlib.Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 1 else None
# Generous: the machine may be busy with builds; a page that loads at all loads in well under it.
LOAD_LIMIT_S = 60

# Every image of the page, after the page and its images have loaded: those not shown.
UNSHOWN_IMAGES = """
return Array.from(document.images)
    .filter(image => !(image.complete && image.naturalWidth > 0))
    .map(image => image.getAttribute('src'));
"""


# The live examples a reader changes, by page and by the groups each one's address shows (a
# page may hold others: the walks through one life), and the change a reader makes in it: a
# spin edit's text typed over, or a control clicked.
STEP_BY_PARTICLE = "#CallsPanel button[data-unit='particle'][data-direction='forward']"
STEP_BY_BLOCK = "#CallsPanel button[data-unit='block'][data-direction='forward']"
STEP_BY_STAGE = "#CallsPanel button[data-unit='stage'][data-direction='forward']"
LIVE_EXAMPLES = {
    ("fountain.html", "values"): ("type", "#Wert1 input", "-15"),
    ("fountain.html", "pace,calls"): ("click", STEP_BY_PARTICLE, None),
    ("fire.html", "discs"): ("type", "#Scheiben input", "500"),
    ("fire.html", "pace,calls"): ("click", STEP_BY_BLOCK, None),
    ("fireworks.html", "fireworks"): ("click", "#RadioButton6", None),  # blauer Effekt
    ("fireworks.html", "pace,calls"): ("click", STEP_BY_PARTICLE, None),
    ("frame.html", "projection,viewpoint"):
        ("click", "#RadioGroup3 label[data-index='2']", None),  # from the front, above
    ("frame.html", "pace,calls"): ("click", STEP_BY_PARTICLE, None),
    ("opengl.html", "pace,calls"): ("click", STEP_BY_STAGE, None),
}
N = "\u202f"  # the narrow space that groups a count's digits from five on
# The call each live stepper opens at, in the words a screen reader hears there: the block and
# the particle the guide's text beside it speaks of. An address whose call no longer lands
# there (the program makes more or fewer calls before it) fails here.
STEPPER_OPENS_AT = {
    "fountain.html": "Aufruf 1047 von 3192: glVertex3fv {-0.0918576, -0.1817103, 0.472766}, "
                     "Block GL_POINTS, Teilchen 7, Funktion DrawFountain",
    "fire.html": f"Aufruf 902 von 11{N}179: glEnd, Block GL_TRIANGLE_FAN, Teilchen 17, "
                 "Funktion DrawFire",
    "fireworks.html": "Aufruf 602 von 1198: glEnd, Block GL_POINTS, Teilchen 3, "
                      "Funktion DrawFireworks",
    "frame.html": "Aufruf 238 von 3056: glEnable GL_BLEND, Block Text 'Projekt FUNKENREIGEN', "
                  "Funktion PrintText",
    "opengl.html": f"Aufruf 222 von 11{N}027: glEnable GL_BLEND, "
                   "Block Text 'Projekt FUNKENREIGEN', Funktion PrintText",
}
# Timer ticks drawn after the change, each a frame.
TICKS_AFTER_CHANGE = 3

# The live example's frame, waited for until its program runs (true) or cannot (false). With
# arguments[0] true, the program of the address with the timer stopped: the document loaded
# before that address was set can still be there, its program running, its timer ticking.
LIVE_READY = """
const stopped = arguments[0], done = arguments[arguments.length - 1];
const frame = document.querySelector(arguments[1]);
const loaded = () =>
    (new URL(frame.contentWindow.location.href).searchParams.get('timer') === 'off') === stopped;
const wait = () => loaded() && frame.contentWindow.funkenreigen
    && frame.contentDocument.readyState === 'complete'
    ? frame.contentWindow.funkenreigen.ready.then(done, (error) => done(String(error)))
    : setTimeout(wait, 50);
wait();
"""
# Ticks, and the last one's frame read in the same script (the canvas keeps no frame after it
# has been shown).
LIVE_FRAME = """
const program = document.querySelector(arguments[1]).contentWindow.funkenreigen;
program.tick(arguments[0]);
return program.readFrame();
"""
# A live stepper's picture, the one after its chosen call: drawn again there (the slider set to
# where it stands) and read from its canvas in the same script, before the browser shows and
# clears it. A tick would record the next frame instead.
STEPPER_FRAME = """
const inner = document.querySelector(arguments[0]).contentDocument;
const slider = inner.getElementById('CallsSlider');
slider.dispatchEvent(new Event('input', {bubbles: true}));
return {picture: inner.getElementById('scene').toDataURL('image/png'),
        words: inner.getElementById('CallsNews').textContent};
"""

# The search's state, read in one step.
SEARCH_STATE = """
const meta = document.querySelector('.md-search-result__meta');
return {meta: meta ? meta.textContent.trim() : null,
        targets: Array.from(document.querySelectorAll('.md-search-result__item a'),
                            (link) => link.href)};
"""
# The theme's words above the results (the site is in English): before its worker has the
# index, and once a query is answered.
SEARCH_INITIALIZING = "Initializing search"
SEARCH_ANSWERED = re.compile(r"^(?:(?P<found>\d+)|No) matching documents?$")


def is_stepper(groups):
    return "calls" in groups.split(",")


def stepper_picture(address):
    """The RGB pixels of a canvas's data: address."""
    with Image.open(io.BytesIO(base64.b64decode(address.split(",", 1)[1]))) as image:
        return numpy.asarray(image.convert("RGB"))


def pixels(frame):
    rgba = numpy.frombuffer(base64.b64decode(frame["rgbaBase64"]), dtype=numpy.uint8)
    return rgba.reshape(frame["height"], frame["width"], 4)[:, :, :3]


class GuideSite(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pages = sorted(path.relative_to(SITE).as_posix() for path in SITE.rglob("*.html"))
        cls.stack = [serve(SITE), chromium(width=1280, height=900, offline=True)]
        cls.address = cls.stack[0].__enter__()
        cls.browser = cls.stack[1].__enter__()
        cls.browser.set_page_load_timeout(LOAD_LIMIT_S)

    @classmethod
    def tearDownClass(cls):
        for context in reversed(cls.stack):
            context.__exit__(None, None, None)

    def load(self, page):
        self.browser.get(self.address + page)
        WebDriverWait(self.browser, LOAD_LIMIT_S).until(
            lambda b: b.execute_script("return document.readyState") == "complete")

    def test_the_guide_and_its_source_pages_are_there(self):
        for page in ("index.html", "frame.html", "fountain.html", "fire.html", "fireworks.html",
                     "source/scene/Fountain.cpp.html", "source/README.md.html",
                     "play/index.html"):
            self.assertIn(page, self.pages)

    def test_every_page_loads_without_error_and_shows_its_pictures(self):
        console_errors(self.browser)
        pictures = 0
        for page in self.pages:
            with self.subTest(page):
                self.load(page)
                unshown = self.browser.execute_script(UNSHOWN_IMAGES)
                pictures += self.browser.execute_script("return document.images.length")
                # Both asked before either is judged: no error is left over for the next page.
                errors = console_errors(self.browser)
                self.assertEqual((unshown, errors), ([], []),
                                 "(pictures not shown, console errors)")
        # The guide's plots and pictures, at the least, were among those checked.
        self.assertGreater(pictures, 40)

    def live_frame(self, page, groups, change=None, stopped=False):
        """The frame of the live example of LIVE_EXAMPLES on `page` that shows `groups`, after
        TICKS_AFTER_CHANGE ticks, or for a stepper its picture after the chosen call, with the
        words a screen reader hears there. With `stopped`, its timer is stopped first (the
        page's test hook timer=off added to its address), so that the frame depends only on the
        seed in its address and on `change`, made as a reader makes it in the frame."""
        chosen = f'iframe.live-example[src*="embed={groups}"]'
        self.load(page)
        if stopped:
            self.browser.execute_script(
                "const frame = document.querySelector(arguments[0]);"
                "frame.src = frame.getAttribute('src') + '&timer=off';", chosen)
        self.browser.set_script_timeout(LOAD_LIMIT_S)
        self.assertIs(self.browser.execute_async_script(LIVE_READY, stopped, chosen), True,
                      f"{page}: not running")
        if change:
            how, selector, text = change
            self.browser.switch_to.frame(self.browser.find_element(By.CSS_SELECTOR, chosen))
            try:
                control = self.browser.find_element(By.CSS_SELECTOR, selector)
                control.click()
                if how == "type":
                    control.send_keys(Keys.CONTROL, "a")
                    control.send_keys(text)
            finally:
                self.browser.switch_to.default_content()
        if is_stepper(groups):
            shown = self.browser.execute_script(STEPPER_FRAME, chosen)
            return stepper_picture(shown["picture"]), shown["words"]
        frame = self.browser.execute_script(LIVE_FRAME, TICKS_AFTER_CHANGE, chosen)
        self.assertIsNotNone(frame, f"{page}: no frame read")
        return pixels(frame), None

    def test_each_live_example_draws(self):
        live = [page for page in self.pages
                if page.count("/") == 0 and self.has_live_example(page)]
        self.assertEqual(sorted(live), sorted({page for page, _ in LIVE_EXAMPLES}))
        for page, groups in LIVE_EXAMPLES:
            with self.subTest(page=page, groups=groups):
                frame, _ = self.live_frame(page, groups)
                colours = numpy.unique(frame.reshape(-1, 3), axis=0)
                self.assertGreater(len(colours), 1, f"{page}: the live example is one colour")
                self.assertEqual(console_errors(self.browser), [])

    def test_each_live_stepper_opens_at_the_call_its_page_speaks_of(self):
        for page, groups in LIVE_EXAMPLES:
            if is_stepper(groups):
                with self.subTest(page):
                    _, words = self.live_frame(page, groups)
                    self.assertEqual(words, STEPPER_OPENS_AT[page], repr(words))

    def has_live_example(self, page):
        self.load(page)
        return self.browser.execute_script(
            "return document.querySelector('iframe.live-example') !== null")

    def test_changing_an_input_changes_the_picture(self):
        for (page, groups), change in LIVE_EXAMPLES.items():
            with self.subTest(page=page, groups=groups):
                before, _ = self.live_frame(page, groups, stopped=True)
                changed, _ = self.live_frame(page, groups, change, stopped=True)
                again, _ = self.live_frame(page, groups, stopped=True)
                # Without the change the same picture comes again: only the change can differ.
                self.assertTrue(numpy.array_equal(before, again), f"{page}: not repeatable")
                self.assertFalse(numpy.array_equal(before, changed),
                                 f"{page}: {change} left the picture as it was")
                self.assertEqual(console_errors(self.browser), [])

    def test_every_control_of_each_live_example_is_reached(self):
        set_viewport(self.browser, 1280, 800)
        try:
            for page in sorted({page for page, _ in LIVE_EXAMPLES}):
                with self.subTest(page):
                    self.load(page)
                    self.browser.set_script_timeout(LOAD_LIMIT_S)
                    frames = self.browser.execute_async_script(LIVE_CONTROLS_MISSED)
                    self.assertIsInstance(frames, list, frames)
                    for frame in frames:
                        self.assertEqual((frame["before"], frame["after"]), ([], []),
                                         f"controls under another group in {frame['frame']}")
        finally:
            set_viewport(self.browser, 1280, 900)

    def search_state(self):
        """What the search shows, read in one step: the line above the results, and where each
        result leads (the list is drawn again as the search narrows: elements found in one step
        may be gone in the next)."""
        return self.browser.execute_script(SEARCH_STATE)

    def settled_search(self, condition):
        """The search's state once `condition` holds of it and two readings in a row agree."""
        readings = []

        def settled(_):
            readings.append(self.search_state())
            return (len(readings) > 1 and readings[-1] == readings[-2]
                    and condition(readings[-1]) and readings[-1])

        return WebDriverWait(self.browser, LOAD_LIMIT_S, poll_frequency=0.2).until(
            settled, lambda: f"search not settled: {readings[-1:]}")

    @staticmethod
    def answered(state):
        """The query is answered: "No matching documents", or a count and the results drawn."""
        answer = SEARCH_ANSWERED.match(state["meta"] or "")
        return answer and (answer["found"] is None or state["targets"])

    def test_search_finds_a_function_offline(self):
        self.load("index.html")
        query = WebDriverWait(self.browser, LOAD_LIMIT_S).until(
            expected_conditions.element_to_be_clickable((By.CSS_SELECTOR, "input.md-search__input")))
        query.click()
        # Typed once the search's worker has its index: the wait below is for the answer alone.
        self.settled_search(lambda state: state["meta"] not in (None, SEARCH_INITIALIZING))
        query.send_keys("StepFountainParticle")
        state = self.settled_search(self.answered)
        self.assertTrue(any("fountain.html" in target for target in state["targets"]), state)
        self.assertEqual(console_errors(self.browser), [])


if __name__ == "__main__":
    if SITE is None or not (SITE / "index.html").is_file():
        sys.exit("usage: test_site_browser.py SITE_DIR (a built site, with index.html)")
    unittest.main(verbosity=2)
