"""The built guide site audited with axe-core in Debian's Chromium, served over http on 127.0.0.1
with no other network: every page of the guide and every source page it publishes, with the
live examples' frames audited inside their pages. The program's own page (play/) is audited on
its own, in each example and state and at a phone's size, by tests/browser/test_page_a11y.py.

    /usr/bin/python3 tests/site/test_site_a11y.py SITE_DIR
"""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "browser"))
from axe import audit, failing, report  # noqa: E402
from chromium import chromium, serve  # noqa: E402

SITE = pathlib.Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 1 else None
LOAD_LIMIT_S = 60

# Moderate and minor findings that stay, by rule, with the reason. None so far.
ACCEPTED = {}


class GuideAudit(unittest.TestCase):
    def test_every_page_passes_axe(self):
        pages = sorted(path.relative_to(SITE).as_posix() for path in SITE.rglob("*.html")
                       if path.relative_to(SITE).parts[0] != "play")
        # The guide's own pages, at the least, are among them.
        self.assertTrue({"index.html", "fountain.html", "fireworks.html"} <= set(pages), pages)
        with serve(SITE) as address, chromium(width=1280, height=900, offline=True) as browser:
            browser.set_page_load_timeout(LOAD_LIMIT_S)
            for page in pages:
                with self.subTest(page):
                    browser.get(address + page)
                    problems = failing(audit(browser), ACCEPTED)
                    if problems:
                        self.fail(f"{page}:\n{report(problems)}")


if __name__ == "__main__":
    if SITE is None or not (SITE / "index.html").is_file():
        sys.exit("usage: test_site_a11y.py SITE_DIR (a built site, with index.html)")
    unittest.main(verbosity=2)
