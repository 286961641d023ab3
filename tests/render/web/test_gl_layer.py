#!/usr/bin/python3
"""The browser edition's OpenGL 1.1 layer, in Debian's Chromium on SwiftShader's WebGL 2.

    /usr/bin/python3 tests/render/web/test_gl_layer.py BUILD/tests/render/web

BUILD/tests/render/web is the folder of the built probe page (index.html, gl_layer_probe.js
and .wasm) in the browser edition's build. The page drives the layer through the GL calls the
shared drawing code makes and reports what it saw; the expectations here come from GL's own
formulas, worked out independently of the layer: lighting, matrices, raster positions, wide
lines, culling, the glyph path, attribute pops, and how many WebGL draws a run of glBegin
blocks costs.
"""

import json
import math
import os
import sys
import time
import unittest

# The browser tests' helpers.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "browser"))
from chromium import chromium, console_errors, serve  # noqa: E402

PAGE_DIR = os.environ.get("FUNK_GL_PROBE_DIR", "")
CANVAS = 128
GL_INVALID_ENUM, GL_INVALID_OPERATION, GL_STACK_UNDERFLOW = 0x0500, 0x0502, 0x0504

results = None


def setUpModule():
    global results
    if not PAGE_DIR or not os.path.isfile(os.path.join(PAGE_DIR, "gl_layer_probe.js")):
        raise RuntimeError(f"no built probe page in {PAGE_DIR!r}: build the browser edition with scripts/build-web.sh first")
    with serve(PAGE_DIR) as base_url, chromium(width=300, height=200) as driver:
        driver.get(base_url + "index.html")
        deadline = time.monotonic() + 60
        while results is None and time.monotonic() < deadline:
            results = driver.execute_script("return window.results || null")
            time.sleep(0.05)
        errors = [e for e in console_errors(driver) if "favicon.ico" not in e]
    if results is None:
        raise RuntimeError(f"the probe page reported nothing; console: {errors}")
    if errors:
        raise RuntimeError(f"the probe page logged errors: {errors}")
    if "error" in results:
        raise RuntimeError(f"the probe page got no layer: {results['error']}")


# ---- GL's formulas --------------------------------------------------------------------------

def sub(a, b):
    return [x - y for x, y in zip(a, b)]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def normalise(v):
    length = math.sqrt(dot(v, v))
    return [x / length for x in v]


def column_major(rows):
    return [rows[r][c] for c in range(4) for r in range(4)]


def multiply(a, b):
    """Product of two column-major 4x4 matrices."""
    return [sum(a[k * 4 + r] * b[c * 4 + k] for k in range(4)) for c in range(4) for r in range(4)]


def transform(m, v):
    return [sum(m[k * 4 + r] * v[k] for k in range(4)) for r in range(4)]


def eye_normal(model_view, normal=(0.0, 0.0, 1.0)):
    """The normal through the inverse transpose of the model-view's upper 3x3, normalised."""
    a = [[model_view[c * 4 + r] for c in range(3)] for r in range(3)]
    cofactor = [[a[(r + 1) % 3][(c + 1) % 3] * a[(r + 2) % 3][(c + 2) % 3]
                 - a[(r + 1) % 3][(c + 2) % 3] * a[(r + 2) % 3][(c + 1) % 3]
                 for c in range(3)] for r in range(3)]
    # The inverse transpose is the cofactor matrix over the determinant; normalising drops it.
    return normalise([dot(cofactor[r], normal) for r in range(3)])


LIGHT = [-10.0, 10.0, 30.0]  # the scene's GL_LIGHT1, in eye space
SCENE_AMBIENT = 0.2


def lit(colour, eye, normal):
    """GL lighting with one white positional light, colour material on ambient and diffuse,
    no specular material, no emission: clamped, alpha from the diffuse colour."""
    n_dot_l = max(0.0, dot(normal, normalise(sub(LIGHT, eye))))
    rgb = [min(1.0, c * (SCENE_AMBIENT + 1.0 + n_dot_l)) for c in colour[:3]]
    return rgb + [colour[3]]


def byte(value):
    return round(value * 255)


def pixels(hex_rgb, width):
    """{(x, y): (r, g, b)} of a rectangle read bottom-up from (0, 0)."""
    data = bytes.fromhex(hex_rgb)
    count = len(data) // 3
    return {(i % width, i // width): tuple(data[3 * i:3 * i + 3]) for i in range(count)}


class GLLayerTest(unittest.TestCase):

    def assertColour(self, actual, expected, tolerance=1):
        self.assertTrue(all(abs(a - e) <= tolerance for a, e in zip(actual, expected)),
                        f"{actual} is not {expected} within {tolerance}")

    def assertMatrix(self, actual, expected, tolerance=2e-7):
        for i, (a, e) in enumerate(zip(actual, expected)):
            self.assertLessEqual(abs(a - e), tolerance * max(1.0, abs(e)),
                                 f"element {i}: {actual} is not {expected}")

    # ---- context --------------------------------------------------------------------------

    def test_context(self):
        # A canvas taken by a 2D context gives no WebGL 2: the layer says so, and its calls
        # without a context do not crash the page (the report arrived).
        self.assertEqual(results["takenCanvasCreated"], 0)
        self.assertIn("no WebGL 2", results["takenCanvasError"])
        self.assertEqual(results["initialViewport"], [0, 0, CANVAS, CANVAS])

    # ---- lighting -------------------------------------------------------------------------

    def test_lit_points_follow_gl_lighting(self):
        for case in results["litPoints"]["points"]:
            with self.subTest(colour=case["colour"], position=case["position"]):
                eye = transform(case["modelView"], case["position"] + [1.0])[:3]
                colour = lit(case["colour"], eye, eye_normal(case["modelView"]))
                if case["blended"]:
                    # Source alpha over the black clear: the lit alpha weighs the lit colour.
                    expected = [byte(c * colour[3]) for c in colour[:3]]
                else:
                    expected = [byte(c) for c in colour[:3]]
                self.assertColour(case["pixel"], expected)
        # The rotated point sees a tilted normal: its colour must differ from an upright one's.
        rotated = results["litPoints"]["points"][2]
        upright = lit(rotated["colour"], [0.0, 0.0, 0.0], [0.0, 0.0, 1.0])
        self.assertNotEqual(rotated["pixel"], [byte(c) for c in upright[:3]])

    def test_two_sided_lighting_lights_back_faces_with_the_reversed_normal(self):
        triangles = results["litPoints"]["triangles"]
        colour = triangles["colour"] + [1.0]
        front = lit(colour, triangles["frontEye"], [0.0, 0.0, 1.0])
        back = lit(colour, triangles["backEye"], [0.0, 0.0, -1.0])
        self.assertColour(triangles["front"], [byte(c) for c in front[:3]])
        self.assertColour(triangles["back"], [byte(c) for c in back[:3]])

    # ---- matrices -------------------------------------------------------------------------

    def test_matrices(self):
        m = results["matrices"]
        f = 1.0 / math.tan(math.radians(45.0 / 2))
        near, far = 1.0, 100.0
        perspective = column_major([[f / (4.0 / 3.0), 0, 0, 0], [0, f, 0, 0],
                                    [0, 0, (far + near) / (near - far), 2 * far * near / (near - far)],
                                    [0, 0, -1, 0]])
        ortho = column_major([[2 / 40, 0, 0, 0], [0, 2 / 30, 0, 0],
                              [0, 0, -2 / 99, -101 / 99], [0, 0, 0, 1]])
        eye = [3.0, 4.0, 5.0]
        forward = normalise([-c for c in eye])
        side = normalise(cross(forward, [0.0, 1.0, 0.0]))
        up = cross(side, forward)
        rotation = column_major([side + [0], up + [0], [-c for c in forward] + [0], [0, 0, 0, 1]])
        look_at = multiply(rotation, column_major([[1, 0, 0, -3], [0, 1, 0, -4], [0, 0, 1, -5],
                                                   [0, 0, 0, 1]]))
        c30, s30 = math.cos(math.radians(30)), math.sin(math.radians(30))
        translate_scale_rotate = multiply(
            multiply(column_major([[1, 0, 0, 1], [0, 1, 0, 2], [0, 0, 1, 3], [0, 0, 0, 1]]),
                     column_major([[2, 0, 0, 0], [0, 3, 0, 0], [0, 0, 4, 0], [0, 0, 0, 1]])),
            column_major([[1, 0, 0, 0], [0, 0, -1, 0], [0, 1, 0, 0], [0, 0, 0, 1]]))
        identity = column_major([[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]])
        table = [
            ("perspective", perspective),
            ("ortho", ortho),
            ("lookAt", look_at),
            ("rotateZ90", column_major([[0, -1, 0, 0], [1, 0, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]])),
            # An axis of any length is normalised: (2, 2, 2) by 120 degrees cycles x, y, z.
            ("rotateDiagonal120",
             column_major([[0, 0, 1, 0], [1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 0, 1]])),
            ("rotateMinusY30",
             column_major([[c30, 0, -s30, 0], [0, 1, 0, 0], [s30, 0, c30, 0], [0, 0, 0, 1]])),
            ("translateScaleRotate", translate_scale_rotate),
            ("afterPop", translate_scale_rotate),
            ("afterPopTooMany", identity),
        ]
        for name, expected in table:
            with self.subTest(name):
                self.assertMatrix(m[name], expected)
        # Along a coordinate axis the rotation does not depend on the axis's length at all.
        self.assertEqual(m["rotateZ90Long"], m["rotateZ90"])
        self.assertEqual(m["popTooManyError"], GL_STACK_UNDERFLOW)
        self.assertEqual(m["matrixMode"], 0x1701)

    # ---- raster position ------------------------------------------------------------------

    def test_raster_positions(self):
        r = results["raster"]
        first_colour = [0.25, 0.5, 0.75, 1.0]
        # In viewport (10, 20, 40, 30) under glOrtho(0, 40, 0, 30): (10, 5) is window (20, 25).
        table = [
            ("inside", 1, [20.0, 25.0, 0.5, 1.0], first_colour),
            ("moved", 1, [23.5, 23.0, 0.5, 1.0], first_colour),
            # Outside the clip volume: invalid, and glBitmap moves nothing.
            ("left", 0, [23.5, 23.0, 0.5, 1.0], first_colour),
            ("leftMoved", 0, [23.5, 23.0, 0.5, 1.0], first_colour),
            ("above", 0, [23.5, 23.0, 0.5, 1.0], first_colour),
        ]
        for name, valid, position, colour in table:
            with self.subTest(name):
                self.assertEqual(r[name]["valid"], valid)
                self.assertMatrix(r[name]["position"], position, 1e-6)
                self.assertMatrix(r[name]["colour"], colour, 1e-6)

        clip = transform(r["perspectiveProjection"],
                         transform(r["perspectiveModelView"], [2.0, -1.5, 0.0, 1.0]))
        window = [(clip[0] / clip[3] + 1) * CANVAS / 2, (clip[1] / clip[3] + 1) * CANVAS / 2,
                  (clip[2] / clip[3] + 1) / 2, clip[3]]
        self.assertEqual(r["perspective"]["valid"], 1)
        self.assertMatrix(r["perspective"]["position"], window, 1e-5)
        self.assertAlmostEqual(window[3], 10.0, places=5)

        # Lit: the raster colour is the current colour lit at the raster's eye position.
        self.assertEqual(r["lit"]["valid"], 1)
        self.assertMatrix(r["lit"]["colour"],
                          lit([0.3, 0.2, 0.6, 0.8], [1.0, 0.5, -5.0], [0.0, 0.0, 1.0]), 1e-5)

    # ---- batching -------------------------------------------------------------------------

    def test_blocks_become_one_draw_until_the_state_differs(self):
        b = results["batching"]
        table = [
            ("sparks9999", 1),
            # A size, a switch or a matrix that really changes splits the batch in two ...
            ("pointSizeChange", 2),
            ("blendToggle", 2),
            ("matrixMove", 2),
            # ... a change that comes back, or sets what was there, does not.
            ("matrixChange", 1),
            ("matrixChangedBack", 1),
            ("flameFans500", 1),
            ("pointsThenFanThenPoints", 3),
        ]
        for name, draws in table:
            with self.subTest(name):
                self.assertEqual(b[name], draws)
        self.assertEqual(b["blendAfterFans"], [0x0302, 0x0303])
        self.assertEqual(b["readWithoutFlush"], [0, 255, 0])

    def test_one_draw_keeps_every_sparks_colour(self):
        drawn = pixels(results["batching"]["sparkPixels"], 100)
        for i in range(9999):
            x, y = i % 100, i // 100
            self.assertEqual(drawn[(x, y)][:2], (x, y), f"spark {i}")
            self.assertIn(drawn[(x, y)][2], (127, 128), f"spark {i}")
        self.assertEqual(drawn[(99, 99)], (0, 0, 0))

    # ---- attribute stack ------------------------------------------------------------------

    def test_pop_attrib_restores_its_groups_only(self):
        a = results["attributes"]
        self.assertEqual(a["blendFunc"], [0x0302, 0x0303])
        self.assertEqual(a["blendEnabled"], 1)
        self.assertMatrix(a["colour"], [0.1, 0.2, 0.3, 0.4], 1e-6)
        self.assertEqual(a["alphaFunc"], 0x0204)
        self.assertEqual(a["alphaRef"], 0.25)
        # The depth mask and lighting are not in the colour or current groups.
        self.assertEqual(a["depthMaskAfterColourPop"], 0)
        self.assertEqual(a["lightingAfterColourPop"], 1)
        self.assertEqual(a["depthMaskAfterDepthPop"], 0)
        self.assertEqual(a["lightingAfterEnablePop"], 1)
        self.assertEqual(a["textureAfterEnablePop"], 0)
        self.assertEqual(a["cullAfterEnablePop"], 0)
        self.assertEqual(a["popEmptyError"], GL_STACK_UNDERFLOW)
        # The restored additive blend is what the next draw uses: clear blue plus half red.
        self.assertColour(a["additivePixel"], [128, 0, 102])

    # ---- lines and polygons ---------------------------------------------------------------

    def test_wide_lines_widen_across_their_major_axis(self):
        drawn = pixels(results["lines"]["pixels"], CANVAS)
        white = (255, 255, 255)

        def column(x, low, high):
            return [y for y in range(low, high) if drawn[(x, y)] == white]

        def row(y, low, high):
            return [x for x in range(low, high) if drawn[(x, y)] == white]

        # Width 4: x-major lines 4 pixels high in every column, y-major 4 wide in every row,
        # centred on the line (no pixel centre lies on an edge); width 1 is one pixel.
        inner = range(12, 48)
        table = [
            ("horizontal", {x: column(x, 0, 40) for x in inner}, {x: [18, 19, 20, 21] for x in inner}),
            ("rising", {x: column(x, 50, 90) for x in inner},
             {x: [y for y in range(50, 90) if abs(y + 0.5 - (60.4 + (x + 0.5 - 10) * 0.5)) < 2]
              for x in inner}),
            ("width 1", {x: column(x, 90, CANVAS) for x in inner}, {x: [100] for x in inner}),
            ("vertical", {y: row(y, 60, 100) for y in inner}, {y: [78, 79, 80, 81] for y in inner}),
        ]
        for name, drawn_line, expected in table:
            with self.subTest(name):
                self.assertEqual(drawn_line, expected)
        self.assertEqual(results["lines"]["lineWidth"], 1)

    def test_back_facing_polygons_are_culled(self):
        c = results["culling"]
        table = [("ccwFan", [255, 0, 0]), ("cwFan", [0, 0, 0]), ("ccwQuad", [255, 255, 0]),
                 ("cwQuad", [0, 0, 0]), ("cwFanUnculled", [0, 255, 0])]
        for name, colour in table:
            with self.subTest(name):
                self.assertEqual(c[name], colour)

    # ---- the glyph path -------------------------------------------------------------------

    def test_alpha_texture_under_replace_and_alpha_test_writes_the_vertex_colour(self):
        g = results["glyph"]
        self.assertEqual(g["bound"], 1)
        self.assertEqual(g["env"], 0x1E01)
        shape = ["#....", "#....", "####.", "#...#", "#...#", "####.", "+.-.+"]
        drawn = pixels(g["pixels"], 9)
        glyph_colour = (byte(0.2), byte(0.6), byte(1.0))
        for (x, y), colour in drawn.items():
            tx, ty = x - 2, y - 2
            inked = 0 <= tx < 5 and 0 <= ty < 7 and shape[ty][tx] in "#+"
            with self.subTest(x=tx, y=ty):
                if inked:
                    self.assertEqual(colour, glyph_colour)
                else:
                    self.assertColour(colour, [byte(0.1)] * 3)

    # ---- errors and display lists ---------------------------------------------------------

    def test_errors_and_display_lists(self):
        e = results["errorsAndLists"]
        table = [("badCapability", GL_INVALID_ENUM), ("afterRead", 0),
                 ("beginInBegin", GL_INVALID_OPERATION), ("endWithoutBegin", GL_INVALID_OPERATION),
                 ("unsupportedPrimitive", GL_INVALID_ENUM)]
        for name, error in table:
            with self.subTest(name):
                self.assertEqual(e[name], error)
        self.assertEqual((e["smallBase"], e["largeBase"]), (1, 257))
        # Without a handler glCallLists does nothing; with one it gets the base and the codes.
        self.assertEqual(e["calls"], "257:xyz|1:Hi")


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        PAGE_DIR = sys.argv.pop(1)
    unittest.main()
