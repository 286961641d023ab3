"""MkDocs hook: the browser edition in the site, under play/, for the guide's live examples.

The guide's pages show the program's page in a frame (`play/index.html?example=fountain&...`)
and link it ("try it live"). This hook adds the page that scripts/build-web.sh built (BUILD/site:
index.html, page.js and its modules in page/, page.css, funkenreigen.js and .wasm, the icon) to the site's files under
play/, so that MkDocs copies it and checks the links to it as it checks any other. BUILD is the
environment's FUNK_WEB_BUILD, else build-web/ beside mkdocs.yml (scripts/site.sh builds it
first). Without a built page the live examples would show nothing: the hook then logs a warning
naming the folder, and a strict build fails.
"""
import logging
import os

from mkdocs.structure.files import File

log = logging.getLogger("mkdocs.hooks.browser_edition")

PLAY_PREFIX = "play"
# What the page cannot run without.
NEEDED = ("index.html", "page.js", "page.css", "funkenreigen.js", "funkenreigen.wasm")


def built_page(config):
    tree = os.path.dirname(os.path.realpath(config.config_file_path))
    build = os.environ.get("FUNK_WEB_BUILD") or os.path.join(tree, "build-web")
    return os.path.join(os.path.abspath(build), "site")


def on_files(files, config):
    page = built_page(config)
    missing = [name for name in NEEDED if not os.path.isfile(os.path.join(page, name))]
    if missing:
        log.warning(f"the browser edition is not built in '{page}' (missing "
                    f"{', '.join(missing)}): the live examples under {PLAY_PREFIX}/ would show "
                    "nothing; build it with scripts/build-web.sh")
        return files
    # The page's script modules lie in a folder of their own (page/), copied as they are.
    for folder, subfolders, names in os.walk(page):
        subfolders.sort()
        for name in sorted(names):
            source = os.path.join(folder, name)
            relative = os.path.relpath(source, page).replace(os.sep, "/")
            file = File(f"{PLAY_PREFIX}/{relative}", page, config["site_dir"],
                        config["use_directory_urls"])
            # Copied from the built page as it is: not a page of the guide, nor rendered by MkDocs.
            file.abs_src_path = source
            files.append(file)
    return files
