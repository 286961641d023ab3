"""The page's recorded frame held against apitrace's record of the desktop's same frame.

For the reference cases that differ in what they call (each example, both projections, axes
on, a followed particle, a colour scheme of the fireworks), the picture tool is traced with
apitrace (scripts/trace-frame.sh) and the page plays the same case (reference_cases.run_case),
then opens the frame's calls. Held together:
- the calls, call for call and argument for argument; numbers within what printing them
  allows (%.7g for floats, %.16g for doubles: one unit in the last printed digit);
- the picture after the last call is the frame, 0 pixels differing; after a chosen call it
  differs from the frame, is the same whichever cut was drawn before it, and matches
  `glretrace --snapshot` of the desktop's trace at the same call within the bounds the page's
  reference frames keep against the desktop's (reference_cases: SLIGHT, ...);
- the state the page reports after a chosen call against `glretrace -D` at the same call, an
  independent reading by Mesa (only outside glBegin/glEnd, where Mesa answers queries);
- closed again, the page shows the frame it showed before, byte for byte.

Calls only one platform makes: the desktop's are left out by trace-frame.sh, which says why
(glX*: the window system's, which the page's canvas has none of; glGetString*: the context's
and Qt's questions about version and extensions; Qt's glScissor marked "// fake" by apitrace);
the page makes none the desktop does not.

Each run prints, for each case, the largest differences measured against glretrace's pictures.
"""

import json
import math
import os
import random
import re
import subprocess
import sys
import tempfile
import unittest

import numpy
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page import load_png, parse_arguments, site_session  # noqa: E402
from reference_cases import (MAX_SLIGHT_FRACTION, MAX_STRONG_PIXELS, SLIGHT,  # noqa: E402
                             Case, measure, read_cases, run_case)

ARGS, UNITTEST_ARGV = parse_arguments([
    ("--cases", {"required": True}),
    ("--trace-frame", {"required": True, "help": "scripts/trace-frame.sh"}),
    ("--build", {"required": True, "help": "the desktop build with the picture tool"}),
    ("--only", {"default": None, "help": "a comma-separated list of case names"}),
])

# Each differs from the others in what it calls.
COMPARED = ["fountain", "fire", "fireworks", "perspective-961x541", "parallel-961x541",
            "axes-fire", "follow-fire-disc", "colours-smoke"]

NUMBER = re.compile(r"(?<![\w.])-?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?(?![\w.])")
DOUBLE_CALLS = ("glMultMatrixd", "glTranslated", "glRotated", "glScaled", "glLoadMatrixd",
                "glGetDoublev", "glVertex3d", "glVertex2d", "glColor3d", "glColor4d")


def printing_allows(call, text_a, text_b):
    """Whether two printed numbers of call may stand for one value: they differ by no more than
    one unit in the last digit the larger one's printing keeps."""
    if text_a == text_b:
        return True
    a, b = float(text_a), float(text_b)
    digits = 16 if call.startswith(DOUBLE_CALLS) else 7
    largest = max(abs(a), abs(b))
    if largest == 0:
        return True
    unit = 10 ** (math.floor(math.log10(largest)) - digits + 1)
    return abs(a - b) <= unit * 1.0001


def same_call(page, desktop):
    """Whether two calls' texts say the same call with the same arguments."""
    if page == desktop:
        return True
    words_page, words_desktop = NUMBER.split(page), NUMBER.split(desktop)
    numbers_page, numbers_desktop = NUMBER.findall(page), NUMBER.findall(desktop)
    if words_page != words_desktop or len(numbers_page) != len(numbers_desktop):
        return False
    name = page.partition("(")[0]
    return all(printing_allows(name, a, b) for a, b in zip(numbers_page, numbers_desktop))


def first_difference(page_calls, desktop_calls):
    """None, or where and how the two lists first part."""
    for index, (page, desktop) in enumerate(zip(page_calls, desktop_calls)):
        if not same_call(page, desktop):
            return f"call {index}: the page made\n  {page}\nthe desktop\n  {desktop}"
    if len(page_calls) != len(desktop_calls):
        shorter = min(len(page_calls), len(desktop_calls))
        longer = page_calls if len(page_calls) > shorter else desktop_calls
        who = "page" if longer is page_calls else "desktop"
        return (f"the page made {len(page_calls)} calls, the desktop {len(desktop_calls)}; "
                f"the {who}'s call {shorter} is {longer[shorter]}")
    return None


def tool_words(case):
    """The case's arguments of the picture tool, but the picture."""
    words = []
    for example, ticks in case.steps:
        words += ["--example", f"{example}:{ticks}"]
    for key, value in case.options.items():
        words += [f"--{key}", value]
    for x, y, after in case.presses:
        words += ["--press", f"{x},{y}@{after}"]
    words += ["--size", f"{case.width}x{case.height}"]
    if case.scale != 1.0:
        words += ["--scale", f"{case.scale:g}"]
    if case.seed != 1:
        words += ["--seed", str(case.seed)]
    return words


def trace_desktop(case, folder, *more_words):
    """The desktop's frame: [(trace call number, text)], and the trace's file."""
    trace = os.path.join(folder, f"{case.name}.trace")
    lines = subprocess.run([ARGS.trace_frame, "--build", ARGS.build, "--numbered", "--keep",
                            trace, *tool_words(case), *more_words], check=True,
                           capture_output=True, text=True).stdout.splitlines()
    calls = []
    for line in lines:
        number, _, text = line.partition("\t")
        calls.append((int(number), text))
    return calls, trace


def own_display(*command):
    script = os.path.join(os.path.dirname(os.path.abspath(ARGS.trace_frame)), "own-display.sh")
    return subprocess.run([script, "--", *command], check=True, capture_output=True)


def desktop_snapshots(trace, numbers, folder):
    """glretrace's pictures after each of the trace's calls numbers, as RGB arrays."""
    prefix = os.path.join(folder, os.path.basename(trace) + "-")
    own_display("glretrace", f"--snapshot-prefix={prefix}",
                "--snapshot=" + ",".join(str(number) for number in numbers), trace)
    return {number: numpy.array(Image.open(f"{prefix}{number:010d}.png").convert("RGB"))
            for number in numbers}


def desktop_state(trace, number):
    """glretrace's state dump after the trace's call number: its parameters. Read leniently:
    Mesa's strings may hold control characters."""
    dump = own_display("glretrace", "-D", str(number), trace).stdout
    return json.loads(dump.decode("utf-8", errors="replace"), strict=False)["parameters"]


def page_calls(session, action, *args):
    """calls.js's function action on the page, with args; its result."""
    return session.driver.execute_async_script(
        "const args = Array.from(arguments);"
        "const done = args[args.length - 1];"
        "import(new URL('page/calls.js', document.baseURI).href).then((calls) => {"
        "  const result = calls[args[0]](...args.slice(1, -1));"
        "  done(result === undefined ? null : result);"
        "}, (error) => done('failed: ' + error));", action, *args)


def picture_at(session, calls):
    """The page's picture after the recorded frame's first `calls` calls."""
    frame = session.driver.execute_async_script(
        "const cut = arguments[0], done = arguments[arguments.length - 1];"
        "import(new URL('page/calls.js', document.baseURI).href).then((calls) => {"
        "  calls.drawToCall(cut);"
        "  done(window.funkenreigen.readFrame());"
        "}, (error) => done('failed: ' + error));", calls)
    return session._frame(frame)  # pylint: disable=protected-access


def closed_picture(session):
    """The calls closed, and the picture the page then shows."""
    return session._frame(session.driver.execute_async_script(  # pylint: disable=protected-access
        "const done = arguments[arguments.length - 1];"
        "import(new URL('page/calls.js', document.baseURI).href).then((calls) => {"
        "  calls.openCalls(false);"
        "  done(window.funkenreigen.readFrame());"
        "}, (error) => done('failed: ' + error));"))


def chosen_calls(recorded):
    """Calls to cut after: each stage's last call and the middle of the example's stage, each
    outside glBegin/glEnd (where Mesa would not dump its state)."""
    groups = recorded["groups"]
    blocks = [group for group in groups if group["kind"] == "block"]

    def outside(call):
        for block in blocks:
            if block["first"] <= call < block["last"]:
                return block["last"] + 1
        return call

    chosen = set()
    for group in groups:
        if group["kind"] == "stage" and group["last"] >= group["first"]:
            chosen.add(outside(group["last"] + 1))
            if group["label"] == "Beispiel":
                chosen.add(outside((group["first"] + group["last"]) // 2 + 1))
    return sorted(chosen)


def within_bounds(expected, actual):
    differing, strong, largest = measure(expected, actual)
    slight = (differing - strong) / (expected.shape[0] * expected.shape[1])
    return (slight <= MAX_SLIGHT_FRACTION and strong <= MAX_STRONG_PIXELS,
            f"{differing - strong} pixels differ by up to {SLIGHT} ({slight:.3%}), "
            f"{strong} by more, up to {largest}")


def gl_true(value):
    return value in ("GL_TRUE", 1, True)


def state_differences(page, desktop):
    """The page's state panel against Mesa's dump: the differing entries, by name."""
    found = []

    def numbers(name, ours, theirs, digits=6):
        if len(ours) != len(theirs) or any(
                abs(a - b) > 10 ** -digits * max(1.0, abs(b)) for a, b in zip(ours, theirs)):
            found.append(f"{name}: page {ours}, desktop {theirs}")

    def same(name, ours, theirs):
        if ours != theirs:
            found.append(f"{name}: page {ours!r}, desktop {theirs!r}")

    same("matrix mode", page["matrixMode"], desktop["GL_MATRIX_MODE"])
    numbers("modelview", page["modelview"], desktop["GL_MODELVIEW_MATRIX"])
    numbers("projection", page["projection"], desktop["GL_PROJECTION_MATRIX"])
    numbers("texture matrix", page["texture"], desktop["GL_TEXTURE_MATRIX"])
    numbers("viewport", page["viewport"], desktop["GL_VIEWPORT"])
    same("blend", page["blend"], gl_true(desktop["GL_BLEND"]))
    same("blend function", page["blendFunc"], [desktop["GL_BLEND_SRC"], desktop["GL_BLEND_DST"]])
    same("depth test", page["depthTest"], gl_true(desktop["GL_DEPTH_TEST"]))
    same("depth mask", page["depthMask"], gl_true(desktop["GL_DEPTH_WRITEMASK"]))
    same("culling", page["cullFace"], gl_true(desktop["GL_CULL_FACE"]))
    same("lighting", page["lighting"], gl_true(desktop["GL_LIGHTING"]))
    numbers("colour", page["colour"], desktop["GL_CURRENT_COLOR"])
    numbers("point size", [page["pointSize"]], [desktop["GL_POINT_SIZE"]])
    unit = desktop.get("GL_TEXTURE0", desktop)
    same("texturing", page["texture2D"], gl_true(unit.get("GL_TEXTURE_2D")))
    same("bound texture", page["boundTexture"], unit.get("GL_TEXTURE_BINDING_2D"))
    return found


PUSH = re.compile(r"^glPushDebugGroup\(source = GL_DEBUG_SOURCE_APPLICATION, id = 0, "
                  r"length = (\d+), message = \"(.*)\"\)$")


def debug_groups(calls):
    """The debug groups of a traced frame, and its calls without them: groups as
    (label's length in bytes, label if it is ASCII else None, first, last, depth), first and last
    counted in the calls without them."""
    groups, open_groups, others = [], [], []
    for text in calls:
        pushed = PUSH.match(text)
        if pushed:
            message = pushed.group(2)
            groups.append([int(pushed.group(1)), message if message.isascii() and "\\" not in
                           message else None, len(others), None, len(open_groups)])
            open_groups.append(groups[-1])
        elif text == "glPopDebugGroup()":
            open_groups.pop()[3] = len(others) - 1
        else:
            others.append(text)
    return [tuple(group) for group in groups], others


def named_groups(recorded):
    """The page's groups a desktop run names with debug groups, in the same form: stages, texts
    and the particles that hold their own calls (not a vertex inside a block)."""
    groups = recorded["groups"]
    named, depth_of = [], {}
    for index, group in enumerate(groups):
        parent = group["parent"]
        if group["kind"] == "block" or (parent is not None and groups[parent]["kind"] == "block"):
            continue
        depth = 0 if parent is None else depth_of[parent] + 1
        depth_of[index] = depth
        label = group["label"]
        named.append((len(label.encode("utf-8")), label if label.isascii() else None,
                      group["first"], group["last"], depth))
    return named


class FrameCallsAgainstTheDesktop(unittest.TestCase):
    def test_notation(self):
        # The comparison itself: what it lets pass and what it does not.
        cases = [
            ("glColor3f(red = 0.5, green = 1, blue = 0)", "glColor3f(red = 0.5, green = 1, blue = 0)", True),
            ("glVertex3f(x = 0.1234567, y = 0, z = 0)", "glVertex3f(x = 0.1234568, y = 0, z = 0)", True),
            ("glVertex3f(x = 0.1234567, y = 0, z = 0)", "glVertex3f(x = 0.1234569, y = 0, z = 0)", False),
            ("glVertex3f(x = 0.1234567, y = 0, z = 0)", "glVertex3f(x = 0.123457, y = 0, z = 0)", False),
            ("glTranslated(x = -0, y = -0, z = -30)", "glTranslated(x = 0, y = 0, z = -30)", True),
            ("glTranslated(x = 1.000000000000001, y = 0, z = 0)",
             "glTranslated(x = 1.000000000000002, y = 0, z = 0)", True),
            ("glTranslated(x = 1.000000000000001, y = 0, z = 0)",
             "glTranslated(x = 1.000000000000004, y = 0, z = 0)", False),
            ("glEnable(cap = GL_LIGHT0)", "glEnable(cap = GL_LIGHT1)", False),
            ("glBegin(mode = GL_POINTS)", "glBegin(mode = GL_LINES)", False),
            ("glPointSize(size = 3)", "glPointSize(size = 4)", False),
        ]
        for page, desktop, same in cases:
            with self.subTest(page=page, desktop=desktop):
                self.assertEqual(same_call(page, desktop), same)

    def test_cases(self):
        cases = {case.name: case for case in read_cases(ARGS.cases)}
        only = set(ARGS.only.split(",")) if ARGS.only else None
        chosen = [cases[name] for name in COMPARED if only is None or name in only]
        with tempfile.TemporaryDirectory() as folder:
            for scale in sorted({case.scale for case in chosen}):
                with site_session(ARGS.site, scale=scale) as session:
                    for case in (case for case in chosen if case.scale == scale):
                        with self.subTest(case=case.name):
                            self.compare(session, case, folder)

    def test_debug_groups(self):
        # The picture tool's --debug-groups names what the page groups, around the same calls,
        # and changes neither the calls nor the picture.
        cases = {case.name: case for case in read_cases(ARGS.cases)}
        tool = os.path.join(ARGS.build, "tools", "funkenreigen-snapshot")
        with tempfile.TemporaryDirectory() as folder, site_session(ARGS.site) as session:
            for name in ("fountain", "fire"):
                with self.subTest(case=name):
                    case = cases[name]
                    plain, _ = trace_desktop(case, folder)
                    named, _ = trace_desktop(case, folder, "--debug-groups")
                    groups, others = debug_groups([text for _, text in named])
                    self.assertEqual(others, [text for _, text in plain])
                    run_case(session, case)
                    page_calls(session, "openCalls", True)
                    self.assertEqual(groups, named_groups(page_calls(session, "frameCalls")))
                    pictures = []
                    for more in ([], ["--debug-groups"]):
                        out = os.path.join(folder, f"{name}{len(more)}.png")
                        own_display(tool, *tool_words(case), *more, out)
                        pictures.append(load_png(out))
                    self.assertFalse((pictures[0] != pictures[1]).any(),
                                     "--debug-groups changes the picture")

    def compare(self, session, case, folder):
        desktop, trace = trace_desktop(case, folder)
        frame = run_case(session, case)
        self.assertIsNotNone(frame, "the page read back no frame")
        self.assertEqual(page_calls(session, "openCalls", True), None)
        recorded = page_calls(session, "frameCalls")
        calls = recorded["calls"]
        difference = first_difference(calls, [text for _, text in desktop])
        self.assertIsNone(difference, difference)

        # The whole frame, drawn again call by call, is the frame.
        whole = picture_at(session, len(recorded["calls"]))
        self.assertEqual(int(numpy.count_nonzero((whole != frame).any(axis=2))), 0,
                         "the picture after the last call is not the frame")

        cuts = [cut for cut in chosen_calls(recorded) if cut <= len(calls)]
        worst = (0, 0, 0)
        # Before the frame's own clear the window holds what lay there: the desktop's back
        # buffer an older frame, the page's canvas the frame it shows. From the clear on, each
        # picture is the frame's own.
        cleared = next(index for index, text in enumerate(calls) if text.startswith("glClear("))
        snapshots = desktop_snapshots(
            trace, [desktop[cut - 1][0] for cut in cuts if cut > cleared], folder)
        for cut in cuts:
            picture = picture_at(session, cut)
            call = calls[cut - 1]
            if cut > cleared:
                within, measured = within_bounds(snapshots[desktop[cut - 1][0]], picture)
                worst = tuple(map(max, worst, measure(snapshots[desktop[cut - 1][0]], picture)))
                self.assertTrue(within, f"after call {cut - 1} ({call}) the page's picture is "
                                        f"not glretrace's: {measured}")
            if cleared < cut < len(calls) - 1 and not (picture != frame).any():
                # From the clear on, the picture is the frame only when nothing after the cut
                # draws (before it, the canvas holds the frame it shows).
                self.assertTrue(all(not text.startswith(("glBegin", "glClear", "glBitmap"))
                                    for text in calls[cut:]),
                                f"after call {cut - 1} ({call}) the picture is already the frame")
        print(f"{case.name}: {len(calls)} calls, {len(cuts)} cuts; against glretrace at most "
              f"{worst[0]} pixels differ, {worst[1]} by more than {SLIGHT}, by up to {worst[2]}")
        # A cut inside a block shows the blocks before it and changes only what the block
        # changes: where it is cut, it is ended.
        example = next(group for group in recorded["groups"] if group["label"] == "Beispiel")
        middle_call = (example["first"] + min(example["last"], len(calls) - 1)) // 2
        block = next((group for group in recorded["groups"] if group["kind"] == "block"
                      and group["first"] <= middle_call <= group["last"]
                      and group["last"] - group["first"] >= 2), None)
        if block:
            inside = (block["first"] + block["last"]) // 2 + 1
            before, within, after = (picture_at(session, cut) for cut in
                                     (block["first"], inside, block["last"] + 1))
            touched_inside = (within != before).any(axis=2)
            touched_by_block = (after != before).any(axis=2)
            self.assertTrue(touched_inside.any(), f"cut inside the block of calls "
                                                  f"{block['first']} to {block['last']}, its "
                                                  "vertices so far are not drawn")
            stray = int(numpy.count_nonzero(touched_inside & ~touched_by_block))
            self.assertEqual(stray, 0, f"cut inside the block of calls {block['first']} to "
                                       f"{block['last']}, {stray} pixels change that the block "
                                       "itself does not change")
        # A cut is the same whichever was drawn before it.
        middle = cuts[len(cuts) // 2]
        after_end = picture_at(session, middle)
        picture_at(session, 0)
        after_start = picture_at(session, middle)
        self.assertFalse((after_end != after_start).any(),
                         f"the cut after call {middle - 1} depends on the cut drawn before it")

        # Until it draws, the frame runs on what the frame before it left (the current colour:
        # the last spark's): on the page that is the shown frame itself, which it draws again.
        drawn = next(index for index, text in enumerate(calls) if text.startswith("glBegin("))
        for cut in (cut for cut in cuts if cut > drawn):
            page_state = page_calls(session, "stateAtCall", cut)
            found = state_differences(page_state, desktop_state(trace, desktop[cut - 1][0]))
            self.assertEqual(found, [], f"after call {cut - 1} ({calls[cut - 1]}) the state "
                                        "differs from Mesa's")

        closed = closed_picture(session)
        self.assertEqual(int(numpy.count_nonzero((closed != frame).any(axis=2))), 0,
                         "closed again, the page does not show its frame as it was")


def pixel_at(session, calls, x, y):
    """The page's pixel (x, y) after the recorded frame's first `calls` calls: [r, g, b]."""
    return session.driver.execute_async_script(
        "const [cut, x, y, done] = arguments;"
        "import(new URL('page/calls.js', document.baseURI).href).then((calls) => {"
        "  calls.drawToCall(cut);"
        "  const frame = window.funkenreigen.readFrame();"
        "  const bytes = atob(frame.rgbaBase64), at = (y * frame.width + x) * 4;"
        "  done([0, 1, 2].map((i) => bytes.charCodeAt(at + i)));"
        "}, (error) => done('failed: ' + error));", calls, x, y)


def timed_story(session, x, y):
    """The pixel's story, and the milliseconds the module took to tell it."""
    return session.driver.execute_async_script(
        "const [x, y, done] = arguments;"
        "import(new URL('page/calls.js', document.baseURI).href).then((calls) => {"
        "  const start = performance.now();"
        "  const story = calls.pixelStory(x, y);"
        "  done([story, performance.now() - start]);"
        "}, (error) => done('failed: ' + error));", x, y)


def cuts_in_one_turn(session, plan):
    """calls.js's cuts made in one turn of the page's script, nothing shown between them:
    ("draw", n) draws the picture after n calls, ("state", n) answers the state after n calls,
    ("read",) the picture in the canvas. The states and pictures, in order."""
    answers = session.driver.execute_async_script(
        "const plan = arguments[0], done = arguments[arguments.length - 1];"
        "import(new URL('page/calls.js', document.baseURI).href).then((calls) => {"
        "  done(plan.map(([action, n]) => action === 'draw' ? (calls.drawToCall(n), null)"
        "    : action === 'state' ? calls.stateAtCall(n) : window.funkenreigen.readFrame())"
        "    .filter((answer) => answer !== null));"
        "}, (error) => done('failed: ' + error));", plan)
    return [session._frame(answer) if "rgbaBase64" in answer  # pylint: disable=protected-access
            else answer for answer in answers]


class CutsOverTheCanvas(unittest.TestCase):
    """A cut past the frame's own clear is drawn without the canvas it lay over copied back, and
    a step reads the state of the call it drew from that cut: neither may show in the picture or
    the state."""

    EXAMPLES = ("fountain", "fire", "fireworks")

    @staticmethod
    def open_example(session, name):
        """The reference case played and its calls opened: its frame, the recorded calls and
        the middle of the example's stage."""
        frame = run_case(session, {case.name: case for case in read_cases(ARGS.cases)}[name])
        page_calls(session, "openCalls", True)
        recorded = page_calls(session, "frameCalls")
        example = next(group for group in recorded["groups"] if group["label"] == "Beispiel")
        return frame, recorded, (example["first"] + example["last"]) // 2

    def test_a_cut_before_the_frames_clear_is_drawn_over_the_canvas_as_it_was(self):
        with site_session(ARGS.site) as session:
            for name in self.EXAMPLES:
                with self.subTest(case=name):
                    frame, recorded, middle = self.open_example(session, name)
                    cleared = next(index for index, text in enumerate(recorded["calls"])
                                   if text.startswith("glClear("))
                    # Each after a picture that is not the canvas's, so that one left standing
                    # shows.
                    middle_picture, at_clear, at_start, past_clear = cuts_in_one_turn(session, [
                        ("draw", middle), ("read",), ("draw", cleared), ("read",),
                        ("draw", middle), ("draw", 0), ("read",), ("draw", cleared + 1),
                        ("read",)])
                    self.assertTrue((middle_picture != frame).any(), "the middle is the frame")
                    for cut, picture in ((cleared, at_clear), (0, at_start)):
                        differing = int(numpy.count_nonzero((picture != frame).any(axis=2)))
                        self.assertEqual(differing, 0, f"after {cut} calls, before the frame's "
                                                       f"clear, {differing} pixels are not the "
                                                       "canvas as it was")
                    self.assertTrue((past_clear != frame).any(), "the clear clears nothing")

    def test_reading_the_state_leaves_the_picture_shown(self):
        with site_session(ARGS.site) as session:
            for name in self.EXAMPLES:
                with self.subTest(case=name):
                    _, recorded, middle = self.open_example(session, name)
                    last = len(recorded["calls"])
                    shown, *_, after = cuts_in_one_turn(session, [
                        ("draw", middle), ("read",), ("state", 0), ("state", middle + 1),
                        ("state", last), ("read",)])
                    differing = int(numpy.count_nonzero((after != shown).any(axis=2)))
                    self.assertEqual(differing, 0, f"reading the state changes {differing} "
                                                   "pixels of the picture")

    def test_the_state_of_the_picture_drawn_is_the_state_replayed(self):
        with site_session(ARGS.site) as session:
            for name in self.EXAMPLES:
                with self.subTest(case=name):
                    _, recorded, middle = self.open_example(session, name)
                    blocks = [group for group in recorded["groups"] if group["kind"] == "block"]
                    block = next((group for group in blocks if group["first"] >= middle),
                                 blocks[-1])
                    last = len(recorded["calls"])
                    # One of them inside glBegin/glEnd, which the picture's cut ends.
                    for cut in (0, middle, block["first"] + 1, last):
                        kept, replayed = cuts_in_one_turn(session, [
                            ("draw", cut), ("state", cut), ("draw", last - cut),
                            ("state", cut)])
                        self.assertEqual(kept, replayed, f"after {cut} calls")


class PixelStory(unittest.TestCase):
    # Pixels per example: some the frame drew on, some anywhere; the steps of the first few
    # held against cuts of the frame, an independent way to the same values.
    DRAWN, ANYWHERE, CUT_CHECKED = 10, 4, 3

    def test_stories(self):
        cases = {case.name: case for case in read_cases(ARGS.cases)}
        chosen = [cases["fountain"], cases["fire"], cases["fireworks"],
                  Case("sparks-9999", "--example fireworks:12 --size 640x400 "
                                      "--spark-count 9999 --colours fire")]
        sample = random.Random(36)
        with site_session(ARGS.site) as session:
            for case in chosen:
                with self.subTest(case=case.name):
                    frame = run_case(session, case)
                    page_calls(session, "openCalls", True)
                    ground = numpy.all(frame == frame[-1, 0], axis=2)
                    drawn = numpy.argwhere(~ground)
                    pixels = [tuple(drawn[sample.randrange(len(drawn))])[::-1]
                              for _ in range(self.DRAWN)]
                    pixels += [(sample.randrange(frame.shape[1]), sample.randrange(frame.shape[0]))
                               for _ in range(self.ANYWHERE)]
                    times = []
                    for number, (x, y) in enumerate(pixels):
                        x, y = int(x), int(y)
                        story, took = timed_story(session, x, y)
                        times.append(took)
                        self.check_story(session, story, frame[y, x], x, y,
                                         number < self.CUT_CHECKED)
                    print(f"{case.name}: a story in {min(times):.0f} to {max(times):.0f} ms")

    def check_story(self, session, story, shown, x, y, against_cuts):
        where = f"pixel ({x}, {y})"
        summed = numpy.array(story["before"]) + sum(
            (numpy.array(step["added"]) for step in story["steps"]), numpy.zeros(3, int))
        self.assertLessEqual(int(numpy.abs(summed - shown.astype(int)).max()), 1,
                             f"{where}: the story sums to {summed.tolist()}, "
                             f"the frame shows {shown.tolist()}")
        self.assertTrue(story["steps"] or story["before"] == shown.tolist(), where)
        if not against_cuts:
            return
        value = story["before"]
        for step in story["steps"]:
            self.assertEqual(pixel_at(session, step["first"], x, y), value,
                             f"{where} before the block of calls {step['first']} to "
                             f"{step['call']}: a change the story does not tell")
            value = step["after"]
            self.assertEqual(pixel_at(session, step["call"] + 1, x, y), value,
                             f"{where} after call {step['call']}")


if __name__ == "__main__":
    unittest.main(argv=UNITTEST_ARGV)
