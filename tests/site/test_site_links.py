"""The site's link check, on a small tree of its own: the hook that publishes the source files a
page links (docs/guide-hooks/source_pages.py) makes every kind of link work in the site, and a
strict build fails, naming the link, for every kind of link that leads nowhere.

    /usr/bin/python3 tests/site/test_site_links.py SOURCE_TREE
"""
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest

TREE = pathlib.Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 1 else None

# A tree like the project's: pages in docs/guide, code beside them.
FILES = {
    "app/Thing.cpp": "int Thing() { return 1; }  // ``` inside the code\n",
    "app/Thing.h": "int Thing();\n",
    "tools/gen/main.cpp": "int main() {}\n",
    "tools/gen/CMakeLists.txt": "add_executable(gen main.cpp)\n",
    "LICENSE": "Free.\n",
    "docs/shot.png": None,  # a picture, copied from the real tree
    "README.md": "# Readme\n\n## Pictures\n\n![shot](docs/shot.png) [guide](docs/guide/index.md)\n",
    "docs/guide/data/numbers.tsv": "a\tb\n",
    # A generated block, quoted by the pages.
    "docs/guide/data/facts.md": "| fact | value |\n|---|---|\n| quotedfact | 1 |\n",
    "scene/Widget.h": "struct TWidget {\n    void Draw();\n    int Size;\n};\n",
    "scene/Widget.cpp": '#include "scene/Widget.h"\n\nvoid TWidget::Draw() { Register("Speed"); }\n',
    "scene/Other.h": "struct TOther {\n    int Size;\n};\n",
}

# The browser edition as scripts/build-web.sh leaves it (BUILD/site), for the live examples.
BUILT_PAGE = ["index.html", "page.js", "page.css", "funkenreigen.js", "funkenreigen.wasm"]

GOOD_PAGE = textwrap.dedent("""\
    # Guide

    <iframe class="live-example" src="play/index.html?example=fire&embed=discs"></iframe>

    [try it live](play/index.html?example=fire&fire-discs=10)

    [code](../../app/Thing.cpp), [header](../../app/Thing.h), [tool](../../tools/gen/),
    [readme](../../README.md#pictures), [licence](../../LICENSE), [data](data/),
    [numbers](data/numbers.tsv), [reference][ref]

    [ref]: ../../app/Thing.h

    ```
    [not a link](../../nowhere.cpp)
    ```
    """)


def make_tree(root, page, readme=None, built_page=True):
    for name, text in FILES.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        if text is None:
            path.write_bytes((TREE / "docs/guide/pictures/frame-title.png").read_bytes())
        else:
            path.write_text(text if name != "README.md" or readme is None else readme)
    (root / "docs/guide/index.md").write_text(page)
    if built_page:
        for name in BUILT_PAGE:
            (root / "build-web/site" / name).parent.mkdir(parents=True, exist_ok=True)
            (root / "build-web/site" / name).write_text(f"{name}\n")
    (root / "mkdocs.yml").write_text(textwrap.dedent(f"""\
        site_name: test
        docs_dir: docs/guide
        use_directory_urls: false
        hooks:
          - {TREE / "docs/guide-hooks/browser_edition.py"}
          - {TREE / "docs/guide-hooks/source_pages.py"}
          - {TREE / "docs/guide-hooks/search_scope.py"}
        """))


def build(root):
    # The browser edition beside mkdocs.yml, where the hook looks without FUNK_WEB_BUILD.
    environment = {name: value for name, value in os.environ.items() if name != "FUNK_WEB_BUILD"}
    return subprocess.run(
        ["/usr/bin/python3", "-m", "mkdocs", "build", "--strict", "-f", str(root / "mkdocs.yml"),
         "-d", str(root / "site")],
        capture_output=True, text=True, timeout=120, env=environment)


class SourceLinks(unittest.TestCase):
    def test_every_kind_of_link_is_published_and_rewritten(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            make_tree(root, GOOD_PAGE)
            result = build(root)
            self.assertEqual(result.returncode, 0, result.stderr)
            site = root / "site"
            index = (site / "index.html").read_text()
            for href in ("source/app/Thing.cpp.html", "source/app/Thing.h.html",
                         "source/tools/gen/index.html", "source/README.md.html#pictures",
                         "source/LICENSE.html", "data/index.html", "data/numbers.tsv"):
                self.assertIn(f'href="{href}"', index)
            # The code as it is, whatever backticks it holds.
            self.assertIn("// ``` inside the code", (site / "source/app/Thing.cpp.html").read_text())
            # A folder lists its files, each published; a Markdown file is a page whose own links
            # are followed.
            listing = (site / "source/tools/gen/index.html").read_text()
            self.assertIn('href="main.cpp.html"', listing)
            self.assertIn('href="CMakeLists.txt.html"', listing)
            readme = (site / "source/README.md.html").read_text()
            self.assertIn('id="pictures"', readme)
            self.assertIn('src="docs/shot.png"', readme)
            self.assertIn('href="../index.html"', readme)
            self.assertTrue((site / "source/docs/shot.png").is_file())
            # The browser edition is carried, and the live example's addresses kept whole.
            self.assertTrue((site / "play/funkenreigen.wasm").is_file())
            self.assertIn('src="play/index.html?example=fire&embed=discs"', index)
            self.assertIn('href="play/index.html?example=fire&amp;fire-discs=10"', index)
            # The tree itself is not touched.
            self.assertEqual((root / "docs/guide/index.md").read_text(), GOOD_PAGE)

    def test_a_link_that_leads_nowhere_fails_the_build(self):
        cases = [
            ("a source file", "[x](../../app/Missing.cpp)", "../../app/Missing.cpp"),
            ("a folder", "[x](../../tools/missing/)", "../../tools/missing/"),
            ("a file without a suffix", "[x](../../COPYING)", "../../COPYING"),
            ("a picture", "![x](../../docs/missing.png)", "../../docs/missing.png"),
            ("a page of the guide", "[x](missing.md#part)", "missing.md#part"),
            ("a reference definition", "[x][r]\n\n[r]: ../../app/Gone.h", "../../app/Gone.h"),
            ("outside the tree", "[x](../../../elsewhere.txt)", "../../../elsewhere.txt"),
            ("a live example's frame", '<iframe src="play/gone.html?example=fire"></iframe>',
             "play/gone.html?example=fire"),
            ("a live example's link", "[x](play/gone.html?example=fire)", "play/gone.html"),
        ]
        for what, link, named in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                # A file beside the tree exists, but is not the tree's to publish.
                (pathlib.Path(folder) / "elsewhere.txt").write_text("not ours\n")
                root = pathlib.Path(folder) / "tree"
                make_tree(root, "# Guide\n\n" + link + "\n")
                result = build(root)
                self.assertNotEqual(result.returncode, 0, f"{what}: the build passed")
                self.assertIn(named, result.stderr)

    def test_a_browser_edition_not_built_fails_the_build(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            make_tree(root, GOOD_PAGE, built_page=False)
            result = build(root)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("the browser edition is not built", result.stderr)
            self.assertIn("play/index.html", result.stderr)

    def test_a_broken_link_in_a_published_markdown_file_fails_the_build(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            make_tree(root, "# Guide\n\n[readme](../../README.md)\n",
                      readme="# Readme\n\n[gone](app/Gone.cpp)\n")
            result = build(root)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("'README.md' links 'app/Gone.cpp'", result.stderr)


class SearchAndSitemap(unittest.TestCase):
    def test_blocks_are_found_where_quoted_and_no_sitemap_without_an_address(self):
        page = GOOD_PAGE + "\n| fact | value |\n|---|---|\n| quotedfact | 1 |\n"
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            make_tree(root, page)
            result = build(root)
            self.assertEqual(result.returncode, 0, result.stderr)
            site = root / "site"
            entries = json.loads((site / "search/search_index.json").read_text())["docs"]
            holding = {entry["location"] for entry in entries if "quotedfact" in entry["text"]}
            self.assertTrue(holding, "the page that quotes the block is not in the index")
            self.assertTrue(all(not place.startswith("data/") for place in holding), holding)
            self.assertTrue((site / "data/facts.html").is_file())
            self.assertFalse((site / "sitemap.xml").exists())
            self.assertFalse((site / "sitemap.xml.gz").exists())


class CodeNames(unittest.TestCase):
    """Every name in code style on a guide page leads to the file that defines it, and every
    picture says in words what it shows."""

    def test_names_and_paths_link_to_where_they_are_defined(self):
        page = ("# Guide\n\n`Thing` and `TWidget::Draw()`, a `TWidget`, its [`Size`](../../scene/Widget.h)"
                " and `Size` again, `Speed`, `app/Thing.h`; `glPointSize(3)`, `QTimer`, `q <= 1`"
                " and `--colours` are not the tree's.\n\n"
                "![`Thing` in an alt text](../shot.png)\n")
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            make_tree(root, page)
            result = build(root)
            self.assertEqual(result.returncode, 0, result.stderr)
            index = (root / "site/index.html").read_text()
            for code, href in [("Thing", "source/app/Thing.cpp.html"),  # the body, not the header
                               ("TWidget::Draw()", "source/scene/Widget.cpp.html"),
                               ("TWidget", "source/scene/Widget.h.html"),
                               ("Size", "source/scene/Widget.h.html"),  # as the page linked it
                               ("Speed", "source/scene/Widget.cpp.html"),  # a registered key
                               ("app/Thing.h", "source/app/Thing.h.html")]:
                self.assertIn(f'<a href="{href}"><code>{code}</code></a>', index)
            for code in ("glPointSize(3)", "QTimer", "q &lt;= 1", "--colours"):
                self.assertIn(f"<code>{code}</code>", index)
                self.assertNotIn(f"><code>{code}</code></a>", index)
            self.assertEqual((root / "docs/guide/index.md").read_text(), page)

    def test_a_name_the_build_cannot_place_fails_it(self):
        cases = [
            ("a name defined nowhere", "`Vanished`", "`Vanished` in code, which is defined nowhere"),
            ("a renamed member", "`TWidget::Paint`", "`TWidget::Paint` in code"),
            ("a name defined in two files", "`Size`",
             "which is defined in scene/Other.h, scene/Widget.h"),
            ("a name linked to a file without it", "[`TWidget`](../../app/Thing.cpp)",
             "links `TWidget` to '../../app/Thing.cpp', which does not define it"),
            ("a file that is not there", "`app/Gone.cpp`", "the file `app/Gone.cpp`"),
            ("a picture without words", "![ ](../shot.png)", "shows '../shot.png' without words"),
        ]
        for what, text, named in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                root = pathlib.Path(folder)
                make_tree(root, "# Guide\n\n" + text + "\n")
                result = build(root)
                self.assertNotEqual(result.returncode, 0, f"{what}: the build passed")
                self.assertIn("'docs/guide/index.md'", result.stderr)
                self.assertIn(named, result.stderr)


if __name__ == "__main__":
    if TREE is None:
        sys.exit("usage: test_site_links.py SOURCE_TREE")
    os.environ.pop("PYTHONPATH", None)
    unittest.main(verbosity=2)
