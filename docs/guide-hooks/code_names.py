"""The guide's names in code style, placed in the source tree and made links to where they live.

Every inline code span of a guide page is one of:

- a path (`scene/Fire.h`, `data/fire-life.tsv`, `scripts/web.sh`): it must exist, beside the page
  or from the top of the tree, and becomes a link to it;
- a name (`DrawFireworks`, `TFireParticle::Reset`, `FountainScale(settings).X`,
  `FireSystem->Update(FireTickStep)`, `light-smoke`): its leading name must be defined in the
  tree, and the span becomes a link to the file that defines it. Inside a link already
  (`[`ColourSchemeChoices`](../../scene/ColourSchemes.cpp)`) the name must be defined in the
  file linked;
- OpenGL's and Qt's own names (`glPointSize`, `GL_LIGHTING`, `QTimer`), which are not the tree's
  and are left as they are;
- anything else (`q <= threshold`, `--colours`, `k²`): an expression or a command, not checked.

A picture with no alt text says nothing to a reader who cannot see it: it is a problem too.
A name the tree does not define, or defines in files that the page gives no way to choose from,
cannot be placed: it is returned as a problem, which the hook logs as a warning, so that a strict
build fails naming the page and the name.

Where a name is defined, read from the source files with a few patterns, in this order of
weight: a type's definition (struct, class, enum, using, a template's parameter), a function's
(a line from the left margin, not ending a declaration), any other declaration (a variable,
constant, member, parameter or enumerator), then a string literal or build target of that name
(the registry's keys, the picture tool's option values, the tests' names). Of several files, the
ones the page links win; of a header and its source, the source for a function and the header
for the rest.
"""
import functools
import os
import re

# The folders whose files define the names the guide uses; the guide's own generator only
# quotes them.
SOURCE_FOLDERS = ("app", "math", "particles", "render", "scene", "tools", "web", "tests")
QUOTING_FOLDERS = ("tools/guide",)
SOURCE_SUFFIXES = (".h", ".cpp", ".js")
# Test sources define no names the guide uses; their build files name the tests.
BUILD_FILE = "CMakeLists.txt"
# The generated blocks, relative to the docs folder: quoted by the pages, checked there.
FRAGMENT_FOLDER = "data/"

FOREIGN = re.compile(r"^(?:glu?[A-Z]\w*|GL_[A-Z0-9_]+|Q[A-Z][A-Za-z0-9]*|swapBuffers)$")
# A name, then what may follow it in a span that still names it: a call, a member.
NAME_SPAN = re.compile(r"^(?P<name>[A-Za-z_]\w*(?:::~?[A-Za-z_]\w*)*)"
                       r"(?:\([^()]*\)|(?:->|\.)[A-Za-z_]\w*)*(?:\([^()]*\))?$", re.A)
WORD_SPAN = re.compile(r"^[a-z][a-z0-9]*(?:-[a-z0-9]+)+$")  # light-smoke, funkenreigen-snapshot
PATH_SPAN = re.compile(r"^[\w.-]+(?:/[\w.-]+)*/?$")
CODE_SPAN = re.compile(r"(?<!`)`([^`\n]+)`(?!`)")
LINK = re.compile(r"(?<!!)\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\(([^)\s]+)\)")
PICTURE = re.compile(r"!\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\(([^)\s]+)\)")
FENCE = re.compile(r"^( {0,3})(`{3,}|~{3,})[^\n]*\n.*?^ {0,3}\2[`~]*[ \t]*$", re.M | re.S)
HTML_TAG = re.compile(r"<[a-zA-Z][^>]*>")
COMMENT = re.compile(r"//[^\"\n]*$|/\*.*?\*/", re.M | re.S)
NOT_A_TYPE = {"return", "else", "case", "delete", "new", "throw", "goto", "sizeof", "co_return",
              "not", "and", "or"}

TYPE, FUNCTION, DECLARATION, LITERAL = range(4)


class SourceNames:
    """The names the source files under `tree` define, found on demand."""

    def __init__(self, tree):
        self.tree = tree
        self.texts = {}
        for folder in SOURCE_FOLDERS:
            for root, folders, names in os.walk(os.path.join(tree, folder)):
                folders[:] = sorted(f for f in folders if not f.startswith("."))
                for name in sorted(names):
                    quoting = any(_inside(root, os.path.join(tree, f)) for f in QUOTING_FOLDERS)
                    is_test_source = folder == "tests" and name != BUILD_FILE
                    if (quoting or is_test_source) and name != BUILD_FILE:
                        continue
                    if not (name.endswith(SOURCE_SUFFIXES) or name == BUILD_FILE):
                        continue
                    path = os.path.join(root, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        self.texts[os.path.relpath(path, tree).replace(os.sep, "/")] = \
                            COMMENT.sub("", f.read())

    @functools.lru_cache(maxsize=None)
    def definitions(self, name):
        """{file: weight} of the files that define `name` (weights as above; lower is stronger)."""
        found = {}
        qualified = "::" in name
        last = name.rsplit("::", 1)[-1]
        word = re.escape(name)
        type_then = (r"(?P<type>[A-Za-z_][\w:]*(?:<[^;()\n]*>)?)[ \t]*[*&]*[ \t]*(?<=[\s*&>])")
        patterns = [
            (TYPE, re.compile(rf"\b(?:struct|class|enum(?:\s+class)?|union|typename|using)\s+"
                              rf"{re.escape(last)}\b(?!\s*;)")),
            # From the left margin: a definition, or a declaration spread over lines.
            (FUNCTION, re.compile(rf"^(?:[A-Za-z_][^;=\n(]*?[\s*&:]|function\s+){word}\s*\("
                                  rf"(?:[^\n]*\{{|[^;\n]*$)", re.M)),
            (DECLARATION, re.compile(
                rf"{type_then}{word}\s*(?:[;,()=\[{{:]|$)|^[ \t]*{word}\s*(?:,|=[^=]|$)"
                rf"|\b(?:SetParameter|Register)\([^\"\n]*\"{word}\"", re.M)),
            (LITERAL, re.compile(rf"\"{word}\"|'{word}'|\((?:\s*NAME)?\s*{word}\b")),
        ]
        for path, text in self.texts.items():
            is_build_file = path.endswith(BUILD_FILE)
            for weight, pattern in patterns:
                if is_build_file and weight != LITERAL:
                    continue
                match = next((m for m in pattern.finditer(text) if _is_definition(m)), None)
                if match:
                    found[path] = weight
                    break
        if qualified and not found:
            # A member declared in its class's own file: TParticle::Reset.
            owner = name.rsplit("::", 1)[0]
            for path, weight in self.definitions(owner).items():
                if weight == TYPE and re.search(rf"\b{re.escape(last)}\b", self.texts[path]):
                    found[path] = DECLARATION
        return found


def outside_fences(text, prose):
    """The text with prose(part) applied to every part outside fenced code blocks."""
    pieces, last = [], 0
    for fence in FENCE.finditer(text):
        pieces.append(prose(text[last:fence.start()]))
        pieces.append(fence.group(0))
        last = fence.end()
    pieces.append(prose(text[last:]))
    return "".join(pieces)


def _inside(path, folder):
    return os.path.commonpath([os.path.realpath(path), os.path.realpath(folder)]) == \
        os.path.realpath(folder)


def _is_definition(match):
    kind = match.groupdict().get("type")
    return kind not in NOT_A_TYPE


def place(names, name, linked, chosen):
    """The file (tree-relative) that defines `name`, or None with the reason. `linked`: the files
    the page links; `chosen`: {name: file} where the page linked a name itself."""
    found = names.definitions(name)
    if not found:
        return None, "which is defined nowhere in the source tree"
    if chosen.get(name) in found:
        return chosen[name], None
    strongest = min(found.values())
    files = sorted(path for path, weight in found.items() if weight == strongest)
    if len(files) > 1:
        on_page = [path for path in files if path in linked]
        files = on_page or files
    if len(files) > 1:
        # A function where its body is, anything else where it is declared.
        wanted = ".cpp" if strongest == FUNCTION else ".h"
        files = [path for path in files if path.endswith(wanted)] or files
    if len(files) > 1:
        return None, f"which is defined in {', '.join(files)}: qualify it, or link the one meant"
    return files[0], None


def link_code_names(text, page, docs_dir, tree, names):
    """The page's text with every name and path in code style linked to where it lives, and the
    problems found: (text, [message]). `page` is the page's absolute path."""
    page_dir = os.path.dirname(page)
    shown = os.path.relpath(page, tree)
    problems = []

    def tree_path(target):
        path = os.path.realpath(os.path.join(page_dir, target.split("#")[0].split("?")[0]))
        return os.path.relpath(path, tree).replace(os.sep, "/")

    linked = {tree_path(m.group(2)) for m in LINK.finditer(text)}
    # Where the page links a name itself, that file stands for it on the whole page.
    chosen = {}
    for link in LINK.finditer(text):
        named = CODE_SPAN.fullmatch(link.group(1).strip())
        match = named and NAME_SPAN.match(named.group(1))
        if match:
            chosen.setdefault(match.group("name"), tree_path(link.group(2)))

    def kind_of(code):
        """('path', path) | ('name', name) | None for what is not checked."""
        if FOREIGN.match(code):
            return None
        match = NAME_SPAN.match(code)
        if match:
            return None if FOREIGN.match(match.group("name")) else ("name", match.group("name"))
        if "/" in code and PATH_SPAN.match(code):
            return "path", code
        if WORD_SPAN.match(code):
            return "name", code
        return None

    def target_of(code):
        kind = kind_of(code)
        if kind is None:
            return None
        what, value = kind
        if what == "path":
            for base in (page_dir, tree):
                if os.path.exists(os.path.join(base, value)):
                    return os.path.relpath(os.path.join(base, value), page_dir).replace(os.sep, "/")
            problems.append(f"'{shown}' names the file `{code}`, which does not exist")
            return None
        path, reason = place(names, value, linked, chosen)
        if path is None:
            problems.append(f"'{shown}' names `{code}` in code, {reason}")
            return None
        return os.path.relpath(os.path.join(tree, path), page_dir).replace(os.sep, "/")

    def check_in_link(code, target):
        kind = kind_of(code)
        if kind is None or kind[0] != "name":
            return
        path = tree_path(target)
        defined_in = names.definitions(kind[1])
        if os.path.isdir(os.path.join(tree, path)):
            ok = any(f.startswith(path.rstrip("/") + "/") for f in defined_in)
        elif path in names.texts:
            ok = path in defined_in
        else:
            # A document (the README): it must at least speak of the name.
            try:
                with open(os.path.join(tree, path), encoding="utf-8") as f:
                    ok = kind[1] in f.read()
            except OSError:
                ok = False
        if not ok:
            problems.append(f"'{shown}' links `{code}` to '{target}', which does not define it")

    def prose(part):
        for picture in PICTURE.finditer(part):
            if not picture.group(1).strip():
                problems.append(f"'{shown}' shows '{picture.group(2)}' without words: give the"
                                " picture an alt text that says what it shows")
        pieces, last = [], 0
        links = [(m.start(), m.end(), m) for m in LINK.finditer(part)]
        skipped = [(m.start(), m.end()) for m in HTML_TAG.finditer(part)]
        # In a picture's alt text a link cannot stand.
        skipped += [(m.start(), m.end()) for m in PICTURE.finditer(part)]
        for code in CODE_SPAN.finditer(part):
            inside = next((m for start, end, m in links if start <= code.start() < end), None)
            if inside is not None:
                check_in_link(code.group(1), inside.group(2))
                continue
            if any(start <= code.start() < end for start, end in skipped):
                continue
            target = target_of(code.group(1))
            if target is None:
                continue
            pieces.append(part[last:code.start()])
            pieces.append(f"[{code.group(0)}]({target})")
            last = code.end()
        pieces.append(part[last:])
        return "".join(pieces)

    return outside_fences(text, prose), problems
