"""The page's menu and controls against the desktop window's own, as funkenreigen-dump-controls
prints them: the desktop's window is built at the page's size (on an Xvfb screen of that size,
whose work area it takes), and every named control is found on the page by its name (element
id) with the same caption, text, hint, starting value, checked and read-only state, visibility
and enabled state, font size and face, and geometry relative to its parent (the fireworks'
caption boxes, text fields on the desktop, only label on the page). The fireworks'
panel is measured once the fireworks have shown it, as a user sees it. Before that, as the page
is ready, every control the shared table names shows the table's words, hint and start state as
the tool reads the table natively: the page types none of them. And every control with a box
in that table stands at it in its group on a wide page, the page's own disc count in the
embedded form that shows it."""

import json
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page import MENU_HEIGHT, parse_arguments, site_session  # noqa: E402

ARGS, UNITTEST_ARGV = parse_arguments([("--dump-tool", {"required": True})])

# The window's outer sizes: a full HD work area and a small screen's (the smallest the page
# lays out as the desktop, its groups over the scene's lower part, are 686 px tall).
SIZES = [(1920, 1040), (1024, 768)]

# What the page shows of each control, in the dump's terms.
DESCRIBE_PAGE = r"""
const describeFont = (element) => {
  const style = getComputedStyle(element);
  return {pixelSize: parseFloat(style.fontSize), css: style.font};
};
const relative = (element, parent) => {
  const a = element.getBoundingClientRect(), b = parent.getBoundingClientRect();
  return [a.left - b.left, a.top - b.top, a.width, a.height];
};
const shown = (element) => element.getClientRects().length > 0;
const enabled = (element) => !element.closest(':disabled') &&
    !(element.querySelector('input') || {}).disabled;
const describe = (element) => {
  const entry = {
    name: element.id,
    parent: element.parentElement.id,
    geometry: relative(element, element.parentElement),
    tooltip: element.title,
    visible: shown(element),
    enabled: enabled(element),
    font: describeFont(element),
  };
  const input = element.matches('input') ? element : element.querySelector(':scope > input');
  if (element.classList.contains('radio-group')) {
    entry.text = element.querySelector('.caption').textContent;
    entry.items = [...element.querySelectorAll('label')].map((label) => ({
      text: label.querySelector('span').textContent,
      tooltip: label.title,
      checked: label.querySelector('input').checked,
      geometry: relative(label, element),
    }));
  } else if (element.classList.contains('spin-edit')) {
    entry.text = input.value;
  } else if (element.matches('.check-box, .radio-button')) {
    entry.text = element.querySelector('span').textContent;
    entry.checked = input.checked;
  } else if (element.matches('input')) {
    entry.text = input.value;
    entry.readOnly = input.readOnly;
  } else if (element.classList.contains('caption-box')) {
    entry.text = element.textContent;
    entry.captionBox = true;
  } else if (element.classList.contains('label')) {
    entry.text = element.textContent;
  }
  return entry;
};
return arguments[0].map((name) => {
  const element = document.getElementById(name);
  return element ? describe(element) : null;
});
"""

# What the page shows of each row of the shared table, in the table's terms: the caption (a
# radio group's, and its items), the hint, and the start state (a spin edit's value, 1 for a
# checked box or button, a radio group's checked item).
DESCRIBE_AS_TABLE = r"""
return arguments[0].map((name) => {
  const element = document.getElementById(name);
  if (element === null)
    return null;
  const row = {name, caption: '', hint: element.title, start: 0, items: []};
  const input = element.querySelector('input');
  if (element.classList.contains('panel')) {
    // A frame holds controls, no words of its own.
  } else if (element.classList.contains('radio-group')) {
    const labels = [...element.querySelectorAll('label')];
    row.caption = element.querySelector('.caption').textContent;
    row.items = labels.map((label) => label.querySelector('span').textContent);
    row.start = labels.findIndex((label) => label.querySelector('input').checked);
  } else if (element.classList.contains('spin-edit')) {
    row.start = Number(input.value);
  } else if (element.matches('.check-box, .radio-button')) {
    row.caption = element.querySelector('span').textContent;
    row.start = input.checked ? 1 : 0;
  } else {
    row.caption = element.textContent;
  }
  return row;
});
"""

WORDS = ("name", "caption", "hint", "start", "items")

# Each control's box in its parent, as the page lays it out: [left, top, width, height] in CSS
# px, and the parent's id.
BOXES = r"""
return arguments[0].map((name) => {
  const element = document.getElementById(name);
  if (element === null)
    return null;
  const a = element.getBoundingClientRect(), b = element.parentElement.getBoundingClientRect();
  return {parent: element.parentElement.id, box: [a.left - b.left, a.top - b.top, a.width, a.height]};
});
"""

# The width of a text in the page's font for an element and in the font the desktop resolved:
# the same glyphs give the same width.
TEXT_WIDTHS = r"""
const [name, family, pixelSize] = arguments;
const element = document.getElementById(name);
const text = element.matches('input') ? element.value
    : (element.querySelector('.caption, span') || element).textContent;
const context = document.createElement('canvas').getContext('2d');
context.font = getComputedStyle(element.querySelector('.caption, span') || element).font;
const page = context.measureText(text).width;
context.font = `${pixelSize}px "${family}"`;
return [text, page, context.measureText(text).width];
"""


OWN_DISPLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                           "..", "..", "scripts", "own-display.sh")


def dump_desktop(width, height):
    command = [OWN_DISPLAY, "-screen", "0", f"{width}x{height}x24", "--",
               ARGS.dump_tool, f"{width}x{height}"]
    result = subprocess.run(command, capture_output=True, text=True, timeout=120,
                            env={**os.environ, "QT_QPA_PLATFORM": "xcb"}, check=False)
    if result.returncode != 0:
        raise AssertionError(f"{ARGS.dump_tool} failed: {result.stderr}")
    return json.loads(result.stdout)


class PageControls(unittest.TestCase):
    def test_controls_equal_the_desktop(self):
        for width, height in SIZES:
            with self.subTest(size=f"{width}x{height}"):
                self.compare_at(width, height)

    def compare_at(self, width, height):
        desktop = dump_desktop(width, height)
        self.assertEqual(desktop["outer"], [width, height])
        controls = [c for c in desktop["controls"] if c["name"] != "ClientArea"]
        client_area = next(c for c in desktop["controls"] if c["name"] == "ClientArea")
        names = [c["name"] for c in controls]
        with site_session(ARGS.site) as session:
            self.assertIs(session.open(width, height - MENU_HEIGHT), True)

            menu = session.script(
                "return [...document.querySelectorAll('#MenuBar button')].map(b => b.textContent)")
            self.assertEqual(menu, desktop["menuBar"]["items"])
            client = session.script(
                "const r = document.getElementById('ClientArea').getBoundingClientRect();"
                "return [r.left, r.top, r.width, r.height]")
            self.assertEqual(client, client_area["geometry"], "the scene's place below the menu")
            menu_font = session.script(
                "return parseFloat(getComputedStyle(document.getElementById('MenuBar')).fontSize)")
            self.assertEqual(menu_font, desktop["menuBar"]["font"]["pixelSize"])

            table = desktop["table"]
            self.assertEqual(sorted(row["name"] for row in table if not row["pageOwn"]),
                             sorted(c["name"] for c in controls),
                             "the table holds every control of the panels, their frames too")
            shown_rows = session.script(DESCRIBE_AS_TABLE, [row["name"] for row in table])
            for row, shown_row in zip(table, shown_rows):
                self.assertEqual(shown_row, {key: row[key] for key in WORDS},
                                 f"{row['name']}: the table's words")

            # As the program starts: the fireworks' panel hidden and disabled.
            at_start = dict(zip(names, session.script(DESCRIBE_PAGE, names)))
            for control in controls:
                page = at_start[control["name"]]
                self.assertIsNotNone(page, f"{control['name']} is not on the page")
                for key in ("visible", "enabled"):
                    self.assertEqual(page[key], control[key], f"{control['name']}: {key}")

            session.click_menu("Feuerwerk")
            session.tick(1)
            shown = dict(zip(names, session.script(DESCRIBE_PAGE, names)))
            for control in controls:
                self.compare_control(session, control, shown[control["name"]])

    def test_controls_stand_where_the_table_says(self):
        # The fireworks' panel shown, on a wide page; the disc count in the form that shows it.
        table = dump_desktop(*SIZES[0])["table"]
        for query, own in (("", False), ("embed=discs", True)):
            rows = [row for row in table if row["box"] is not None and row["pageOwn"] == own]
            self.assertTrue(rows)
            with self.subTest(query=query), site_session(ARGS.site) as session:
                self.assertIs(session.open(1280, 800 - MENU_HEIGHT, query=query), True)
                if not own:
                    session.click_menu("Feuerwerk")
                    session.tick(1)
                shown = session.script(BOXES, [row["name"] for row in rows])
                for row, page in zip(rows, shown):
                    expected = {"parent": row["parent"], "box": row["box"]}
                    if row["parent"] == "ClientArea":
                        # A group of the page's own: its size is the table's, its place the
                        # layout's.
                        expected["box"] = page["box"][:2] + row["box"][2:]
                    self.assertEqual(page, expected, row["name"])

    def compare_control(self, session, desktop, page):
        name = desktop["name"]
        keys = ["parent", "geometry", "text", "tooltip", "checked", "readOnly"]
        if page.get("captionBox"):
            # The desktop's caption boxes are text fields no handler reads; the page's only
            # label (no field a screen reader calls editable, no Tab stop), with their look.
            keys.remove("readOnly")
        for key in keys:
            if key in desktop:
                self.assertEqual(page.get(key), desktop[key], f"{name}: {key}")
        self.assertEqual(page["font"]["pixelSize"], desktop["font"]["pixelSize"],
                         f"{name}: font size")
        for index, item in enumerate(desktop.get("items", [])):
            self.assertEqual(page["items"][index], item, f"{name}: item {index}")
        self.assertEqual(len(page.get("items", [])), len(desktop.get("items", [])),
                         f"{name}: items")
        if desktop.get("text", "").strip():
            text, page_width, desktop_width = session.script(
                TEXT_WIDTHS, name, desktop["font"]["family"], desktop["font"]["pixelSize"])
            self.assertAlmostEqual(page_width, desktop_width, delta=0.01,
                                   msg=f"{name}: {text!r} is not drawn in "
                                       f"{desktop['font']['family']}")


if __name__ == "__main__":
    unittest.main(argv=UNITTEST_ARGV)
