"""The frame's calls in the page: the picture before the frame's own clear is the canvas as it
was.

    /usr/bin/python3 tests/browser/test_page_story.py --site DIR
"""

import json
import unittest

import numpy

from page import SessionTestCase, parse_arguments
from test_page_stepper import FRAME, SLIDE_AND_READ, picture

ARGS, UNITTEST_ARGV = parse_arguments()

WIDTH, HEIGHT = 960, 540  # a wide page: the scene keeps its size with the calls open


class Frame(SessionTestCase):
    def open_calls(self, query):
        self.assertIs(self.session.open(WIDTH, HEIGHT, query=query), True)

    def slide(self, call):
        return picture(self.session.script(SLIDE_AND_READ, call))

    def frame(self):
        return json.loads(self.session.driver.execute_async_script(FRAME))

    def test_the_picture_before_the_frames_clear_is_the_canvas_as_it_was(self):
        # Paused, the frame is drawn again over itself: until its own clear the scene shows
        # what the canvas showed, the whole frame.
        self.open_calls("example=fire:40&calls=0")
        calls = self.frame()["calls"]
        cleared = next(i for i, text in enumerate(calls) if text.startswith("glClear("))
        whole = self.slide(len(calls))
        for cut in (0, cleared):
            with self.subTest(cut=cut):
                shown = self.slide(cut)
                self.assertEqual(int(numpy.count_nonzero(numpy.any(shown != whole, axis=2))), 0,
                                 f"after {cut} calls the scene is not the canvas as it was")
        self.assertTrue(numpy.any(self.slide(cleared + 1) != whole), "the clear clears nothing")


if __name__ == "__main__":
    Frame.site = ARGS.site
    unittest.main(argv=UNITTEST_ARGV, verbosity=2)
