"""The browser edition's page, used as a user uses it, for the browser tests.

    with site_session(args.site, scale=1) as session:   # Chromium at device scale 1
        session.open(960, 540, seed=1)                  # the scene 960 x 540 CSS px, timer off
        session.click_menu("Feuerwerk")
        frame = session.tick_and_read(10)                # numpy array, rows from the top, RGB

Every test script takes --site DIR (the built page). Without it built, the script fails, naming
what is missing: scripts/test.sh builds the page before it runs the tests, so a missing page is
a fault of the build, not a reason to pass.
"""

import argparse
import base64
import contextlib
import os
import sys
import unittest

import numpy
from PIL import Image
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.wait import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import chromium, console_errors, serve, set_viewport  # noqa: E402

MENU_HEIGHT = 19  # CSS px, the desktop's menu bar (held against it by test_page_controls)
READY_TIMEOUT = 60  # s; a busy machine compiles the module slowly


def parse_arguments(extra=()):
    """--site DIR and the script's own options; exits with status 1 when the page is not built."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    for name, kwargs in extra:
        parser.add_argument(name, **kwargs)
    args, rest = parser.parse_known_args()
    needed = ["index.html", "page.js", "page/program.js", "page.css", "funkenreigen.js",
              "funkenreigen.wasm"]
    missing = [name for name in needed if not os.path.isfile(os.path.join(args.site, name))]
    if missing:
        print(f"the page is not built in {args.site} (missing {', '.join(missing)}); "
              "build it with scripts/build-web.sh")
        sys.exit(1)
    return args, [sys.argv[0], *rest]


class PageSession:
    def __init__(self, driver, base_url):
        self.driver = driver
        self.base_url = base_url

    def open(self, width, height, seed=1, timer=False, query="", whole_page=False):
        """Sizes the window so the scene is width x height CSS px (with whole_page, so the page
        is), then loads the page and waits until the program runs (or says it cannot). Returns
        the page's ready value."""
        set_viewport(self.driver, width, height if whole_page else height + MENU_HEIGHT)
        parts = []
        if seed is not None:
            parts.append(f"seed={seed}")
        if not timer:
            parts.append("timer=off")
        if query:
            parts.append(query)
        self.driver.get(self.base_url + "index.html" + ("?" + "&".join(parts) if parts else ""))
        self.driver.set_script_timeout(READY_TIMEOUT)
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "window.funkenreigen.ready.then(done, (e) => done('rejected: ' + e));")

    def wait_for_layout(self, width, height):
        """Waits until the page is width x height CSS px and has followed: two frames later its
        resize event and the scene's resize observer have run."""
        WebDriverWait(self.driver, READY_TIMEOUT).until(lambda driver: driver.execute_script(
            "return innerWidth === arguments[0] && innerHeight === arguments[1]", width, height))
        self.after_two_frames()

    def after_two_frames(self):
        """Waits until the page has rendered twice: what a change asked of layout, and the
        observers that follow it, is done."""
        self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "requestAnimationFrame(() => requestAnimationFrame(() => done()));")

    def script(self, source, *args):
        return self.driver.execute_script(source, *args)

    def element(self, selector):
        return self.driver.find_element("css selector", selector)

    def tick(self, n=1):
        self.script("window.funkenreigen.tick(arguments[0])", n)

    def tick_and_read(self, n=1):
        """n ticks, then the last one's frame as an RGB numpy array (rows from the top), or None.
        Read in the same script: the browser clears the canvas once it has shown a frame."""
        return self._frame(self.script(
            "window.funkenreigen.tick(arguments[0]); return window.funkenreigen.readFrame()", n))

    def paint_and_read(self):
        """One frame drawn as an expose draws it, and read back (advances the fountain and the
        fireworks by one step, as every frame does)."""
        return self._frame(self.script(
            "window.funkenreigen.paint(); return window.funkenreigen.readFrame()"))

    @staticmethod
    def _frame(frame):
        if frame is None:
            return None
        rgba = numpy.frombuffer(base64.b64decode(frame["rgbaBase64"]), dtype=numpy.uint8)
        return rgba.reshape(frame["height"], frame["width"], 4)[:, :, :3].copy()

    def shown_scene(self):
        """The scene as the page shows it (the browser's own picture of the canvas, panels
        not included), as a PNG's bytes."""
        return self.element("#scene").screenshot_as_png

    def click_menu(self, command_id):
        self.element(f"#{command_id}").click()

    def click(self, selector):
        self.element(selector).click()

    def type_into(self, spin_edit, text):
        """Selects the spin edit's text and types text over it, key by key."""
        field = self.element(f"#{spin_edit} input")
        field.click()
        field.send_keys(Keys.CONTROL, "a")
        if text:
            field.send_keys(text)
        else:
            field.send_keys(Keys.DELETE)

    def field_text(self, spin_edit):
        return self.element(f"#{spin_edit} input").get_property("value")

    def press_scene(self, x, y, button=0):
        """A press and release of a mouse button (0 left, 1 middle, 2 right) at the scene's device
        pixel x, y, through the pointer as a user gives it. Where a panel lies over that place,
        the press is given to the scene itself, with the same position, as the picture tool
        gives it to the scene's window: a user could not reach it at this size."""
        ratio, scene_left, scene_top = self.script(
            "const r = document.getElementById('scene').getBoundingClientRect();"
            "return [window.devicePixelRatio, r.left, r.top]")
        # From where the scene is now: a page laid out narrow scrolls it away once a control
        # below it is used.
        left, top = scene_left + (x + 0.5) / ratio, scene_top + (y + 0.5) / ratio
        if self.script("return document.elementFromPoint(arguments[0], arguments[1])?.id",
                       left, top) != "scene":
            self.script(
                "const [x, y, button] = arguments, scene = document.getElementById('scene');"
                "for (const type of ['mousedown', 'mouseup'])"
                "  scene.dispatchEvent(new MouseEvent(type, {clientX: x, clientY: y, button,"
                "                                            bubbles: true}));",
                left, top, button)
            return
        self.click_at(left, top, button)

    def click_at(self, x, y, button=0):
        """A press and release of a mouse button at CSS px (x, y) of the view."""
        builder = ActionBuilder(self.driver)
        builder.pointer_action.move_to_location(int(x), int(y))
        builder.pointer_action.pointer_down(button=button)
        builder.pointer_action.pointer_up(button=button)
        builder.perform()

    def tap(self, x, y):
        """A finger down and up at CSS px (x, y) of the view: real touch events, as a touch
        screen gives them (the session started with touch)."""
        for kind, points in (("touchStart", [{"x": x, "y": y, "id": 1}]), ("touchEnd", [])):
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                        {"type": kind, "touchPoints": points})

    def console_errors(self):
        return console_errors(self.driver)


@contextlib.contextmanager
def site_session(site, scale=1.0, extra_flags=(), touch=False):
    """A page session in a Chromium of its own at device scale `scale`; with touch, a touch
    screen's (touch events, and a coarse pointer as a phone's)."""
    with serve(site) as base_url:
        with chromium(scale=scale, extra_flags=extra_flags) as driver:
            if touch:
                driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                       {"enabled": True, "maxTouchPoints": 5})
            yield PageSession(driver, base_url)


class SessionTestCase(unittest.TestCase):
    """Tests sharing one page session (one Chromium) on the page built in `site`."""
    site = None

    @classmethod
    def setUpClass(cls):
        cls.context = site_session(cls.site)
        cls.session = cls.context.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.context.__exit__(None, None, None)

    def ax(self, selector):
        """The accessibility tree's node of the element: {role, name, description, ...}."""
        driver = self.session.driver
        root = driver.execute_cdp_cmd("DOM.getDocument", {"depth": 0})["root"]["nodeId"]
        node = driver.execute_cdp_cmd("DOM.querySelector",
                                      {"nodeId": root, "selector": selector})["nodeId"]
        self.assertNotEqual(node, 0, f"{selector} is not on the page")
        backend = driver.execute_cdp_cmd("DOM.describeNode", {"nodeId": node})["node"]
        found = driver.execute_cdp_cmd("Accessibility.getPartialAXTree",
                                       {"nodeId": node, "fetchRelatives": False})["nodes"]
        entry = next(n for n in found if n.get("backendDOMNodeId") == backend["backendNodeId"])
        value = lambda key: entry.get(key, {}).get("value")  # noqa: E731
        properties = {p["name"]: p["value"].get("value") for p in entry.get("properties", [])}
        return {"role": value("role"), "name": value("name"),
                "description": value("description"), **properties}


# In a page of the guide: each live example's frame, once its program runs and its layout has
# settled (two readings a frame apart agree), with every control of its groups that a press at
# the control's centre does not reach (another group lies over it); then the same after a press
# on each frame's "Anhalten" / "Weiter", whose other caption is wider. Gives [{frame, before,
# after}], each a list of the controls missed, or the error's text.
LIVE_CONTROLS_MISSED = r"""
const done = arguments[arguments.length - 1];
const frames = [...document.querySelectorAll('iframe.live-example')];
const missed = (frame) => {
  const inner = frame.contentDocument;
  return [...inner.querySelectorAll('.group button, .group select, .group input')]
      .filter((control) => control.getClientRects().length).flatMap((control) => {
    const r = control.getBoundingClientRect();
    const hit = inner.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return hit && control.contains(hit) ? [] :
        [`${control.closest('.group').id} ${control.id || control.textContent.trim()} ` +
         `under ${hit ? hit.closest('[id]')?.id ?? hit.tagName : 'nothing'}`];
  });
};
const settled = (frame) => new Promise((resolve) => {
  let last = null, readings = 0;
  const read = () => {
    const now = JSON.stringify(missed(frame)) + frame.clientWidth + frame.clientHeight;
    if (now === last || ++readings > 120)
      return resolve(missed(frame));
    last = now;
    frame.contentWindow.requestAnimationFrame(read);
  };
  frame.contentWindow.requestAnimationFrame(read);
});
const running = () => frames.every((frame) => frame.contentWindow.funkenreigen);
const wait = () => {
  if (!running())
    return setTimeout(wait, 50);
  Promise.all(frames.map(async (frame) => {
    await frame.contentWindow.funkenreigen.ready;
    const before = await settled(frame);
    const pause = frame.contentDocument.getElementById('PauseButton');
    if (!pause.getClientRects().length)
      return {frame: frame.getAttribute('src'), before, after: []};
    pause.click();
    return {frame: frame.getAttribute('src'), before, after: await settled(frame)};
  })).then(done, (error) => done(String(error)));
};
wait();
"""


def load_png(path):
    return numpy.asarray(Image.open(path).convert("RGB"))


def difference_picture(expected, actual):
    """The expected picture dimmed, with every differing pixel magenta."""
    picture = (expected // 3).astype(numpy.uint8)
    differing = numpy.any(expected != actual, axis=2)
    picture[differing] = (255, 0, 255)
    return Image.fromarray(picture)


__all__ = ["PageSession", "SessionTestCase", "parse_arguments", "site_session", "load_png",
           "difference_picture", "MENU_HEIGHT", "LIVE_CONTROLS_MISSED"]


# The module's boxes of the title's and each caption line's letters in the frame drawn last
# ([left, top, width, height], scene device pixels), the title first: of the page itself, or with
# an index, of that live example of a guide's page.
READ_TEXT_BOXES = r"""
const done = arguments[arguments.length - 1];
const page = arguments[0] === null ? window
  : document.querySelectorAll('iframe.live-example')[arguments[0]].contentWindow;
page.eval("import('./page/program.js')").then((p) => done(
  p.withBuffer(4 * 4 * 8, (address) => {
    const count = p.program.api.textBoxes(address, 8);
    const values = p.int32sAt(address, 4 * count);
    return Array.from({length: count}, (_, i) => values.slice(4 * i, 4 * i + 4));
  })));
"""


def text_faults(frame, boxes, colour):
    """What is wrong with the scene's texts in frame (RGB rows from the top): a box of the
    module's (READ_TEXT_BOXES) reaching past the scene's edge, two of them over each other, one
    with no letter drawn in it, a pixel of the texts' colour outside all of them, or one at the
    scene's edge. Empty when every text is whole and apart."""
    height, width = frame.shape[:2]
    faults = [f"{box} cut at the edge of {width} x {height}" for box in boxes
              if box[0] < 0 or box[1] < 0 or box[0] + box[2] > width or box[1] + box[3] > height]
    faults += [f"{a} over {b}" for i, a in enumerate(boxes) for b in boxes[i + 1:]
               if a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and
               b[1] < a[1] + a[3]]
    text = (frame == colour).all(axis=2)
    in_boxes = numpy.zeros_like(text)
    for left, top, box_width, box_height in boxes:
        inside = (slice(max(top, 0), top + box_height), slice(max(left, 0), left + box_width))
        if not text[inside].any():
            faults.append(f"no letter drawn in {[left, top, box_width, box_height]}")
        in_boxes[inside] = True
    stray = numpy.argwhere(text & ~in_boxes)
    if len(stray):
        faults.append(f"{len(stray)} text pixels outside the boxes, the first at (row, column) "
                      f"{stray[0].tolist()}")
    if text[:, [0, -1]].any() or text[[0, -1], :].any():
        faults.append("text at the scene's edge")
    return faults
