"""The page audited with axe-core in Debian's Chromium, in each state that shows other controls:
before any menu command, in each of the three examples (the fireworks show their own panel), the
flame paused with its registry opened and a value refused, the fireworks' calls opened (and a
pixel's story told beside them), and after Ende (its message), on a desktop's screen or on a
phone's.

    /usr/bin/python3 tests/browser/test_page_a11y.py --site DIR --screen desktop|phone

desktop: 1920 x 1040 CSS px at device scale 1, the maximised window test_page_controls holds;
phone: 390 x 844 CSS px at device scale 3, laid out as a mobile browser lays it out, with touch.
"""

import sys
import unittest

from selenium.webdriver.support.ui import WebDriverWait

from axe import audit, failing, report, use_phone
from chromium import chromium, serve, set_viewport
from page import READY_TIMEOUT, parse_arguments

SCREENS = {
    "desktop": {"width": 1920, "height": 1040, "scale": 1, "phone": False},
    "phone": {"width": 390, "height": 844, "scale": 3, "phone": True},
}

# Each state in the order a user reaches it on one page: the menu command clicked to get there,
# and what shows that the page has got there. The fireworks' panel appears with their first
# frame, drawn here by a tick, as the stopped timer draws none.
FIREWORKS_PANEL_SHOWN = "!document.getElementById('Panel5').hidden"
STATES = (
    ("before any menu command", None, f"!({FIREWORKS_PANEL_SHOWN})"),
    ("Fontäne", "Fontaene", f"!({FIREWORKS_PANEL_SHOWN})"),
    ("Feuer", "Feuer", f"!({FIREWORKS_PANEL_SHOWN})"),
    # Paused, the flame's registry opened and a value refused beside its field.
    ("Feuer, angehalten, Register", ("PauseButton", "RegistryButton"),
     "document.querySelector('#RegistryPanel [aria-invalid=true]') !== null"),
    ("Feuerwerk", "Feuerwerk", FIREWORKS_PANEL_SHOWN),
    # More sparks typed than the fireworks hold: the note beside the field says what counts.
    ("Feuerwerk, mehr Funken als gezeichnet", "SpinEdit2",
     "!document.getElementById('SpinEdit2-counts').hidden"),
    ("Feuerwerk, ein Funke verfolgt", "FollowToggle",
     "!document.getElementById('FollowPanel').hidden"),
    # Paused by opening them, the frame's calls listed, stepped and its state shown.
    ("Feuerwerk, Aufrufe offen", "CallsToggle",
     "!document.getElementById('CallsPanel').hidden"),
    # A click on the scene with them open: the story of the pixel under it, its steps listed.
    ("Feuerwerk, Aufrufe offen, Geschichte eines Pixels", "scene",
     "document.getElementById('StorySummary').textContent !== ''"),
    ("Ende", "Ende1", "!document.getElementById('Notice').hidden"),
)

EXAMPLE_COMMANDS = ("Fontaene", "Feuer", "Feuerwerk")
# With following switched on, a press in the scene's middle follows the spark drawn nearest.
# A press where a spark is drawn (reddish, lit or not, without the white captions' blue), since
# a press picks only near a particle: the frame drawn again and read in one script, its first
# such pixel pressed.
PRESS_A_SPARK = """
window.funkenreigen.paint();
const {width, height, rgbaBase64} = window.funkenreigen.readFrame();
const rgba = Uint8Array.from(atob(rgbaBase64), (c) => c.charCodeAt(0));
let found = -1;
for (let i = 0; i < width * height && found < 0; ++i) {
  if (rgba[4 * i] > 100 && rgba[4 * i + 2] < 50)
    found = i;
}
const scene = document.getElementById('scene'), box = scene.getBoundingClientRect();
const ratio = scene.width / box.width;
scene.dispatchEvent(new MouseEvent('mousedown', {
  clientX: box.left + (found % width + 0.5) / ratio,
  clientY: box.top + (Math.floor(found / width) + 0.5) / ratio, bubbles: true}));
"""

# Moderate and minor findings that stay, by rule, with the reason. None so far.
ACCEPTED = {}

# Typed into the spark count as a user types it.
MORE_SPARKS = """
const field = document.querySelector('#SpinEdit2 input');
field.value = '99999999';
field.dispatchEvent(new Event('input'));
"""
# The states reached by typing into a field rather than by a click, by the field.
TYPED = {"SpinEdit2": MORE_SPARKS}

# Typed into the registry's first field and taken, as Enter takes it: a value it refuses.
REFUSED_VALUE = """
const field = document.querySelector('#RegistryPanel input');
field.value = 'kein Wert';
field.dispatchEvent(new Event('change'));
"""

READY = """
const done = arguments[arguments.length - 1];
window.funkenreigen.ready.then(done, (error) => done('rejected: ' + error));
"""


class PageAudit(unittest.TestCase):
    site = None
    screen = None

    def test_each_state_passes_axe(self):
        screen = SCREENS[self.screen]
        with serve(self.site) as address, chromium(scale=screen["scale"]) as browser:
            if screen["phone"]:
                use_phone(browser, screen["width"], screen["height"])
            else:
                set_viewport(browser, screen["width"], screen["height"])
            browser.get(address + "index.html?seed=1&timer=off")
            browser.set_script_timeout(READY_TIMEOUT)
            self.assertIs(browser.execute_async_script(READY), True, "the program does not run")
            for state, command, shown in STATES:
                with self.subTest(state):
                    if command in TYPED:
                        browser.execute_script(TYPED[command])
                    clicks = (command,) if isinstance(command, str) else command or ()
                    for clicked in () if command in TYPED else clicks:
                        browser.find_element("id", clicked).click()
                    if command and "RegistryButton" in command:
                        browser.execute_script(REFUSED_VALUE)
                    if command in EXAMPLE_COMMANDS:
                        browser.execute_script("window.funkenreigen.tick(1)")
                    if command == "FollowToggle":
                        browser.execute_script(PRESS_A_SPARK)
                    WebDriverWait(browser, READY_TIMEOUT).until(
                        lambda b: b.execute_script(f"return {shown}"), f"{state}: not reached")
                    problems = failing(audit(browser), ACCEPTED)
                    if problems:
                        self.fail(f"{self.screen}, {state}:\n{report(problems)}")


if __name__ == "__main__":
    args, argv = parse_arguments([("--screen", {"choices": sorted(SCREENS), "required": True})])
    PageAudit.site, PageAudit.screen = args.site, args.screen
    unittest.main(argv=argv, verbosity=2)
