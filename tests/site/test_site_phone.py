"""The guide's live examples on a phone, in Debian's Chromium at 390 x 844 CSS px and device scale
3, laid out as a mobile browser lays them out, with touch: every group the example shows, and
every word in it, lies inside its frame's visible box, and the frame inside the screen's width;
a finger reaches every control of them, none lying under another group, also once its pause
button has changed its caption. Each frame's scene shows its particles, and its title and
captions whole (clear of the scene's edges) and apart (each line its own rows), by the module's
boxes of their letters and by the pixels.

    /usr/bin/python3 tests/site/test_site_phone.py SITE_DIR
"""
import base64
import pathlib
import sys
import unittest

import numpy

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "browser"))
from axe import use_phone  # noqa: E402
from chromium import chromium, serve  # noqa: E402
from page import LIVE_CONTROLS_MISSED, READ_TEXT_BOXES, text_faults  # noqa: E402

from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

SITE = pathlib.Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 1 else None
LOAD_LIMIT_S = 60
PHONE = {"width": 390, "height": 844, "scale": 3}

# Each live frame's content once its program runs and the guide's page has settled the frame's
# size, in one step: the frame's box on the screen (CSS px of the guide's page), and each shown
# group's box and each of its words' boxes, in CSS px of the frame's own viewport.
LAID_OUT = """
const done = arguments[arguments.length - 1];
const frames = [...document.querySelectorAll('iframe.live-example')];
const box = (rect) => ({left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom});
const measure = () => frames.map((frame) => {
  const inner = frame.contentDocument;
  const groups = [...inner.querySelectorAll('.group')].filter((group) => group.offsetParent);
  return {
    frame: box(frame.getBoundingClientRect()),
    viewport: {width: inner.documentElement.clientWidth,
               height: inner.documentElement.clientHeight},
    groups: groups.map((group) => {
      const walker = inner.createTreeWalker(group, NodeFilter.SHOW_TEXT);
      const words = [];
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        // A closed choice shows only its chosen entry: its box is the choice's own, below.
        // Text hidden with its element is not shown anywhere.
        if (!node.textContent.trim() || node.parentElement.closest('select, [hidden]'))
          continue;
        const range = inner.createRange();
        range.selectNodeContents(node);
        words.push({text: node.textContent.trim(), box: box(range.getBoundingClientRect())});
      }
      for (const field of group.querySelectorAll('input[type=text], select'))
        words.push({text: field.value, box: box(field.getBoundingClientRect())});
      return {id: group.id, box: box(group.getBoundingClientRect()), words};
    }),
  };
});
const settled = () => frames.every((frame) => frame.contentWindow.funkenreigen);
const wait = () => {
  if (!settled())
    return setTimeout(wait, 50);
  Promise.all(frames.map((frame) => frame.contentWindow.funkenreigen.ready))
    // Two frames drawn: the page's and the frame's layouts have followed each other's sizes.
    .then(() => new Promise((next) => requestAnimationFrame(() => requestAnimationFrame(next))))
    .then(() => done(measure()), (error) => done(String(error)));
};
wait();
"""


# Each live frame's scene as its program draws it now (one frame, as an expose draws it): RGB rows
# from the top, base64, with its size.
SCENES = """
return [...document.querySelectorAll('iframe.live-example')].map((frame) => {
  const program = frame.contentWindow.funkenreigen;
  program.paint();
  return program.readFrame();
});
"""
# The scene's texts are drawn in one colour: black on the fountain's pale ground, white on the
# flame's and the fireworks' black one. How many lines of them stand below the scene's middle.
CAPTION_LINES = {"fountain": 3, "fire": 1, "fireworks": 1}


def scene_picture(frame):
    rgba = numpy.frombuffer(base64.b64decode(frame["rgbaBase64"]), dtype=numpy.uint8)
    return rgba.reshape(frame["height"], frame["width"], 4)[:, :, :3]


def caption_bands(text):
    """The runs of rows holding text pixels, below the scene's middle: one a caption line."""
    rows = numpy.flatnonzero(text[text.shape[0] // 2:].any(axis=1))
    return 0 if rows.size == 0 else 1 + int(numpy.count_nonzero(numpy.diff(rows) > 1))


def outside(inner, outer):
    """How far `inner` reaches past `outer` on its worst side, in CSS px (0 when inside)."""
    return max(0, outer["left"] - inner["left"], inner["right"] - outer["right"],
               outer["top"] - inner["top"], inner["bottom"] - outer["bottom"])


class LiveExamplesOnAPhone(unittest.TestCase):
    def test_each_live_example_shows_all_of_its_groups(self):
        pages = sorted(path.name for path in SITE.glob("*.html")
                       if "iframe class=\"live-example\"" in path.read_text(encoding="utf-8"))
        self.assertEqual(len(pages), 5, pages)
        with serve(SITE) as address, chromium(scale=PHONE["scale"], offline=True) as browser:
            use_phone(browser, PHONE["width"], PHONE["height"])
            browser.set_page_load_timeout(LOAD_LIMIT_S)
            browser.set_script_timeout(LOAD_LIMIT_S)
            for page in pages:
                with self.subTest(page):
                    browser.get(address + page)
                    WebDriverWait(browser, LOAD_LIMIT_S).until(
                        lambda b: b.execute_script("return document.readyState") == "complete")
                    frames = browser.execute_async_script(LAID_OUT)
                    self.assertIsInstance(frames, list, frames)
                    screen = {"left": 0, "top": -1e9, "right": PHONE["width"], "bottom": 1e9}
                    for frame in frames:
                        self.assertEqual(outside(frame["frame"], screen), 0,
                                         f"the frame {frame['frame']} is wider than the screen")
                        self.assertGreater(len(frame["groups"]), 0, "no group shown")
                        visible = {"left": 0, "top": 0, **{
                            "right": frame["viewport"]["width"],
                            "bottom": frame["viewport"]["height"]}}
                        cut = [f"{group['id']} by {outside(group['box'], visible):.0f} px"
                               for group in frame["groups"] if outside(group["box"], visible)]
                        cut += [f"'{word['text']}' in {group['id']} by "
                                f"{outside(word['box'], group['box']):.0f} px"
                                for group in frame["groups"] for word in group["words"]
                                if outside(word["box"], group["box"])]
                        self.assertEqual(cut, [], f"cut off in a frame {frame['viewport']}")
                    for index, (source, scene) in enumerate(zip(
                            browser.execute_script("return [...document.querySelectorAll("
                                                   "'iframe.live-example')].map((f) => f.src)"),
                            browser.execute_script(SCENES))):
                        # A frame stopped at a chosen call (calls=N, the stepper) shows only what
                        # its first N calls draw, on purpose: test_page_stepper holds that picture.
                        if "calls=" not in source:
                            self.check_scene(source, scene_picture(scene),
                                             browser.execute_async_script(READ_TEXT_BOXES, index))
                    for frame in browser.execute_async_script(LIVE_CONTROLS_MISSED):
                        self.assertEqual((frame["before"], frame["after"]), ([], []),
                                         f"controls under another group in {frame['frame']}")

    def check_scene(self, source, picture, text_boxes):
        """Particles in sight; the title and each caption line whole and apart, by the module's
        boxes of their letters and by the picture's text pixels."""
        example = next(name for name in CAPTION_LINES if f"example={name}" in source)
        ground = picture[0, 0]
        colour = (0, 0, 0) if example == "fountain" else (255, 255, 255)
        text = (picture == colour).all(axis=2)
        particles = ~text & (picture != ground).any(axis=2)
        self.assertGreater(int(particles.sum()), 0, f"{source}: no particle in sight")
        self.assertEqual(caption_bands(text), CAPTION_LINES[example],
                         f"{source}: the caption lines run into each other or are missing")
        edges = int(text[:, :2].sum() + text[:, -2:].sum())
        self.assertEqual(edges, 0, f"{source}: a text reaches the scene's edge (cut)")
        self.assertEqual(len(text_boxes), 1 + CAPTION_LINES[example], f"{source}: {text_boxes}")
        self.assertEqual(text_faults(picture, text_boxes, colour), [], source)


if __name__ == "__main__":
    if SITE is None or not (SITE / "index.html").is_file():
        sys.exit("usage: test_site_phone.py SITE_DIR (a built site, with index.html)")
    unittest.main(verbosity=2)
