"""The page's frames against the desktop's reference frames (tests/reference/cases.txt).

Each case's picture-tool arguments become what a user does on the page: the window sized so
the scene has the case's size (in device pixels at the case's scale), the panels' inputs given
first (radio buttons clicked, check boxes clicked, numbers typed), then for each example the
menu command, Value1/Value2 typed again, and the ticks stepped, with the presses made on the
scene after the ticks given. The seed comes from ?seed=, the ticks through ?timer=off.

The fireworks' panel is hidden until the fireworks are drawn, so its fields and colour buttons
cannot be reached before the first menu command; they are filled in through the same events
typing and clicking raise (the picture tool checks the hidden button directly in the same way).
A press on a place of the scene that a panel covers at the case's size goes to the scene
itself, as the picture tool sends it to the scene's window (session.press_scene).

Chromium draws with SwiftShader, the references were drawn by Mesa's llvmpipe: blends round
differently (the fire's glow: up to 8 levels in a channel, over about 1.8 % of the pixels), and
a point or spark may cover other pixels at its edge (such pixels differ fully, up to 255). So
pixels whose channels differ by at most SLIGHT are roundings, allowed on up to
MAX_SLIGHT_FRACTION of the scene, and pixels differing by more on up to MAX_STRONG_PIXELS (a
count, not a fraction: the points' edges, not the scene's area, make them). Measured over every case at scale 1 on Debian 12 (Chromium 156, SwiftShader;
Mesa llvmpipe): slight differences of up to 8 levels on up to 4608 pixels of 256 000 (1.80 %,
axes-fire), strong ones on up to 228 pixels (0.089 %, rotation-all-axes); all texts identical.
A text moved by one pixel, a colour a shade off over the ground, a size a little off exceed a
bound; a colour change of at most 8 levels on less than 1.8 % of the scene would not.

A case that fails leaves the page's picture and a difference picture (the reference dimmed,
differing pixels magenta) in --differences, and every run writes the measured differences of
each case to measured.txt there.
"""

import os
import sys
import unittest

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page import difference_picture, load_png, parse_arguments, site_session  # noqa: E402
from reference_cases import (MAX_SLIGHT_FRACTION, MAX_STRONG_PIXELS, SLIGHT,  # noqa: E402
                             measure, read_cases, run_case)

ARGS, UNITTEST_ARGV = parse_arguments([
    ("--cases", {"required": True}),
    ("--differences", {"required": True}),
    ("--only", {"default": None, "help": "a comma-separated list of case names"}),
])
class PageReferenceFrames(unittest.TestCase):
    cases = read_cases(ARGS.cases)

    def test_cases(self):
        only = set(ARGS.only.split(",")) if ARGS.only else None
        chosen = [case for case in self.cases if only is None or case.name in only]
        os.makedirs(ARGS.differences, exist_ok=True)
        report = []
        for scale in sorted({case.scale for case in chosen}):
            with site_session(ARGS.site, scale=scale) as session:
                for case in (case for case in chosen if case.scale == scale):
                    with self.subTest(case=case.name):
                        reason = case.unreachable()
                        if reason:
                            self.skipTest(reason)
                        self.compare(session, case, report)
        with open(os.path.join(ARGS.differences, "measured.txt"), "w", encoding="utf-8") as out:
            out.write("case | pixels differing | by more than SLIGHT | slight fraction | largest\n")
            out.writelines(f"{line}\n" for line in report)
        print("\n".join(report))

    def compare(self, session, case, report):
        expected = load_png(os.path.join(os.path.dirname(ARGS.cases), f"{case.name}.png"))
        actual = run_case(session, case)
        self.assertIsNotNone(actual, "the page read back no frame")
        self.assertEqual(actual.shape, expected.shape, "the page's scene has another size")
        differing, strong, largest = measure(expected, actual)
        pixels = expected.shape[0] * expected.shape[1]
        slight_fraction = (differing - strong) / pixels
        report.append(f"{case.name} | {differing} | {strong} | {slight_fraction:.5f} | {largest}")
        within = slight_fraction <= MAX_SLIGHT_FRACTION and strong <= MAX_STRONG_PIXELS
        if not within:
            Image.fromarray(actual).save(os.path.join(ARGS.differences, f"{case.name}.png"))
            difference_picture(expected, actual).save(
                os.path.join(ARGS.differences, f"{case.name}-difference.png"))
        self.assertTrue(within, f"{differing - strong} pixels differ by up to {SLIGHT} "
                                f"({slight_fraction:.3%} of the scene, {MAX_SLIGHT_FRACTION:.2%} "
                                f"allowed), {strong} by more, up to {largest} "
                                f"({MAX_STRONG_PIXELS} allowed); "
                                f"pictures in {ARGS.differences}")

if __name__ == "__main__":
    unittest.main(argv=UNITTEST_ARGV)
