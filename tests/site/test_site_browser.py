"""The built guide site in Debian's Chromium, served over http on 127.0.0.1 with no other
network: every page loads without a console error and shows every picture and plot on it, and
the search finds a function by its name.

    /usr/bin/python3 tests/site/test_site_browser.py SITE_DIR
"""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "browser"))
from chromium import chromium, console_errors, serve  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402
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
                     "source/scene/Fountain.cpp.html", "source/README.md.html"):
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

    def test_search_finds_a_function_offline(self):
        self.load("index.html")
        query = WebDriverWait(self.browser, LOAD_LIMIT_S).until(
            expected_conditions.element_to_be_clickable((By.CSS_SELECTOR, "input.md-search__input")))
        query.click()
        query.send_keys("StepFountainParticle")
        results = WebDriverWait(self.browser, LOAD_LIMIT_S).until(
            expected_conditions.presence_of_all_elements_located(
                (By.CSS_SELECTOR, ".md-search-result__item a")))
        targets = [result.get_attribute("href") for result in results]
        self.assertTrue(any("fountain.html" in target for target in targets), targets)
        self.assertEqual(console_errors(self.browser), [])


if __name__ == "__main__":
    if SITE is None or not (SITE / "index.html").is_file():
        sys.exit("usage: test_site_browser.py SITE_DIR (a built site, with index.html)")
    unittest.main(verbosity=2)
