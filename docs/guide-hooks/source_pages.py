"""MkDocs hook: the guide's links into the source tree, carried into the site.

The guide's pages link the program's files as a Git forge shows them, relative to the page
(`../../scene/Fountain.cpp`, `../../tools/guide/`, `../../README.md#pictures`). Those targets lie
outside the docs folder, so MkDocs alone would neither publish them nor, for a folder or a name
without a dot, check them. This hook follows every relative link of every page and

- publishes each linked file outside the docs folder under `source/` in the site, at its path in
  the tree: a Markdown file as a page of its own (its links followed in turn), a picture as
  itself, any other file as a page showing it in a code block;
- gives each linked folder a page listing its files, each of them published as above;
- rewrites the links in the site's copy of the pages to point there (the Markdown files in the
  tree are left as they are, and keep working on a forge);
- logs a warning for every link that leads nowhere, so that `mkdocs build --strict` fails and
  names the page and the link. Links to files inside the docs folder are still checked by MkDocs
  itself as well;
- first makes every name and path in code style on a guide page a link to the file that defines
  it (code_names.py beside this hook), and logs a warning for every one it cannot place, so
  that a renamed function fails the strict build as a broken link does. The generated blocks
  under data/ are checked where the pages quote them.

Only relative links are followed: inline (`[text](target)`, `![alt](target)`), reference
definitions (`[name]: target`) and the address of a frame (`<iframe src="target">`, the live
examples), outside fenced code blocks. Anchors (`#pictures`) and queries (`?example=fire`) are
kept. A link to a file another hook added to the site (the browser edition under `play/`) is
left as it is.
"""
import logging
import os
import re
import shutil
import sys
import tempfile

from mkdocs.structure.files import File

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
import code_names  # noqa: E402  (beside this hook, which MkDocs loads by its path)

log = logging.getLogger("mkdocs.hooks.source_pages")

# Where the files from outside the docs folder appear in the site.
SOURCE_PREFIX = "source"
PICTURE_SUFFIXES = {".png", ".svg", ".webp", ".jpg", ".jpeg", ".gif"}
CODE_LANGUAGES = {
    ".cpp": "cpp", ".h": "cpp", ".py": "python", ".sh": "bash", ".cmake": "cmake",
    ".yml": "yaml", ".yaml": "yaml", ".json": "json", ".xml": "xml",
}
INLINE_LINK = re.compile(r"(!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\()([^)\s]+)((?:\s+\"[^\"]*\")?\))")
REFERENCE_LINK = re.compile(r"^( {0,3}\[[^\]]+\]:[ \t]*)(\S+)", re.M)
IFRAME_SOURCE = re.compile(r'(<iframe\b[^>]*?\bsrc=")([^"]+)(")', re.S)

_state = {}


def _is_relative(target):
    return not (re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", target) or target.startswith(("/", "#")))


def _split_anchor(target):
    """The path, and what follows it: the query and the anchor, as they are."""
    path = re.split(r"[?#]", target, maxsplit=1)[0]
    return path, target[len(path):]


def _inside(path, folder):
    return os.path.commonpath([path, folder]) == folder


def _rewrite_links(text, rewrite):
    """Applies rewrite(target) to every link target outside fenced code blocks."""
    def inline(match):
        return match.group(1) + rewrite(match.group(2)) + match.group(3)

    def reference(match):
        return match.group(1) + rewrite(match.group(2))

    def prose(part):
        return IFRAME_SOURCE.sub(inline, REFERENCE_LINK.sub(reference, INLINE_LINK.sub(inline, part)))

    return code_names.outside_fences(text, prose)


class _SourcePages:
    """The files and folders the pages link outside the docs folder, made into site files."""

    def __init__(self, config, files):
        self.docs_dir = os.path.realpath(config["docs_dir"])
        self.tree = os.path.realpath(os.path.dirname(config.config_file_path))
        self.site_dir = config["site_dir"]
        self.use_directory_urls = config["use_directory_urls"]
        self.files = files
        self.staging = tempfile.mkdtemp(prefix="funkenreigen-site-")
        self.made = {}  # absolute path in the tree -> site path of what stands for it
        self.names = code_names.SourceNames(self.tree)

    def is_guide_page(self, file):
        """A page of the guide itself, not a generated block under data/ nor a staged page."""
        return (file.is_documentation_page() and not self.is_staged(file)
                and not file.src_uri.startswith(code_names.FRAGMENT_FOLDER))

    def link_names(self, text, origin, warn=True):
        linked, problems = code_names.link_code_names(text, origin, self.docs_dir, self.tree,
                                                      self.names)
        if warn:
            for problem in problems:
                log.warning(problem)
        return linked

    def site_path(self, target):
        """The site path (src_uri) that stands for an existing file or folder of the tree, made
        on first use; None when it cannot be published."""
        if target in self.made:
            return self.made[target]
        if _inside(target, self.docs_dir):
            relative = os.path.relpath(target, self.docs_dir).replace(os.sep, "/")
            if os.path.isdir(target):
                index = next((name for name in ("index.md", "README.md")
                              if os.path.isfile(os.path.join(target, name))), None)
                if index:
                    site = posixpath_join(relative, index)
                    self.made[target] = site
                    return site
                site = posixpath_join(relative, "index.md")
                self.made[target] = site
                self._write_listing(target, site)
                return site
            self.made[target] = relative
            return relative
        if not _inside(target, self.tree):
            return None
        relative = os.path.relpath(target, self.tree).replace(os.sep, "/")
        if os.path.isdir(target):
            site = posixpath_join(SOURCE_PREFIX, relative, "index.md")
            self.made[target] = site
            self._write_listing(target, site)
        elif os.path.splitext(target)[1].lower() in PICTURE_SUFFIXES:
            site = posixpath_join(SOURCE_PREFIX, relative)
            self.made[target] = site
            staged = os.path.join(self.staging, site)
            os.makedirs(os.path.dirname(staged), exist_ok=True)
            shutil.copyfile(target, staged)
            self._add(site)
        else:
            # A page named after the whole file name: scene/Fire.cpp and scene/Fire.h both have one.
            site = posixpath_join(SOURCE_PREFIX, relative + ".md")
            self.made[target] = site
            if target.endswith(".md"):
                with open(target, encoding="utf-8") as f:
                    text = f.read()
                self._write_page(site, self.rewrite(text, target, site))
            else:
                self._write_page(site, self._code_page(target, relative))
        return site

    def rewrite(self, text, origin, site, warn=True):
        """The Markdown text of the file at `origin` (an absolute path), with every relative
        link pointing at what stands for its target in the site, for a page at site path
        `site`. A link that leads nowhere is left as it is and, with `warn`, logged as a
        warning."""
        page_dir = os.path.dirname(origin)
        site_dir = os.path.dirname(site)
        shown = os.path.relpath(origin, self.tree)

        def one(target):
            if not _is_relative(target):
                return target
            path, anchor = _split_anchor(target)
            if not path:
                return target
            absolute = os.path.realpath(os.path.join(page_dir, path))
            if self.is_added_file(absolute):
                return target
            if not os.path.exists(absolute):
                if warn:
                    log.warning(f"'{shown}' links '{target}', which does not exist")
                return target
            linked = self.site_path(absolute)
            if linked is None:
                if warn:
                    log.warning(f"'{shown}' links '{target}', which lies outside the source tree")
                return target
            return os.path.relpath(linked, site_dir or ".").replace(os.sep, "/") + anchor

        return _rewrite_links(text, one)

    def _code_page(self, target, relative):
        with open(target, encoding="utf-8", errors="replace") as f:
            code = f.read()
        name = os.path.basename(target)
        language = "cmake" if name == "CMakeLists.txt" else CODE_LANGUAGES.get(
            os.path.splitext(name)[1], "text")
        longest = max((len(run) for run in re.findall(r"`+", code)), default=0)
        fence = "`" * max(3, longest + 1)
        return (f"# {relative}\n\n`{relative}` from the source tree.\n\n"
                f"{fence}{language}\n{code.rstrip()}\n{fence}\n")

    def _write_listing(self, folder, site):
        relative = os.path.relpath(folder, self.tree).replace(os.sep, "/")
        lines = [f"# {relative}/\n", f"The files of `{relative}/` in the source tree:\n"]
        for name in sorted(os.listdir(folder)):
            entry = os.path.join(folder, name)
            if name.startswith(".") or not os.path.isfile(entry):
                continue
            linked = self.site_path(os.path.realpath(entry))
            link = os.path.relpath(linked, os.path.dirname(site)).replace(os.sep, "/")
            lines.append(f"- [`{name}`]({link})")
        self._write_page(site, "\n".join(lines) + "\n")

    def _write_page(self, site, text):
        staged = os.path.join(self.staging, site)
        os.makedirs(os.path.dirname(staged), exist_ok=True)
        with open(staged, "w", encoding="utf-8") as f:
            f.write(text)
        self._add(site)

    def _add(self, site):
        self.files.append(File(site, self.staging, self.site_dir, self.use_directory_urls))

    def is_added_file(self, absolute):
        """Whether the path stands, inside the docs folder, for a file another hook added."""
        if not _inside(absolute, self.docs_dir) or os.path.exists(absolute):
            return False
        uri = os.path.relpath(absolute, self.docs_dir).replace(os.sep, "/")
        return self.files.get_file_from_path(uri) is not None

    def is_staged(self, file):
        return os.path.realpath(file.abs_src_path).startswith(self.staging + os.sep)


def posixpath_join(*parts):
    return "/".join(part.strip("/") for part in parts if part and part != ".")


def on_files(files, config):
    sources = _SourcePages(config, files)
    _state["sources"] = sources
    # The pages of the docs folder are rewritten as they are rendered; following their links
    # here first publishes every target before MkDocs builds its navigation and checks links.
    for file in list(files):
        if file.is_documentation_page() and not sources.is_staged(file):
            origin = os.path.realpath(file.abs_src_path)
            with open(origin, encoding="utf-8") as f:
                text = f.read()
            if sources.is_guide_page(file):
                text = sources.link_names(text, origin)
            sources.rewrite(text, origin, file.src_uri)
    return files


def on_page_markdown(markdown, page, config, files):
    sources = _state["sources"]
    if sources.is_staged(page.file):
        return markdown
    # Its broken links and unplaced names were named while following them in on_files.
    origin = os.path.realpath(page.file.abs_src_path)
    if sources.is_guide_page(page.file):
        markdown = sources.link_names(markdown, origin, warn=False)
    return sources.rewrite(markdown, origin, page.file.src_uri, warn=False)


def _clean_up(**_):
    sources = _state.pop("sources", None)
    if sources:
        shutil.rmtree(sources.staging, ignore_errors=True)


def on_post_build(config):
    _clean_up()


def on_build_error(error):
    _clean_up()
