"""MkDocs hook: what the site offers beyond its pages — the search index and no sitemap.

- The generated blocks that funkenreigen-guide-data writes (data/*.md: "Frame examples", "Fire
  facts", ...) are filled into the guide's pages, and are pages of the site only as files of
  the data folder. Alone they mean nothing: their entries are taken out of the search index, so
  that a search finds the same text where the reader sees it, in the page that quotes it.
- A sitemap needs the address the site is served at (site_url), and this site has none: it is
  served locally, wherever the reader builds it. Without one MkDocs writes `<loc>None</loc>`
  for every page; no sitemap is written instead.
"""
import json
import logging
import os

log = logging.getLogger("mkdocs.hooks.search_scope")

# Where the generated blocks lie, relative to the docs folder.
FRAGMENT_FOLDER = "data/"
SITEMAP = "sitemap.xml"


def on_config(config):
    if not config.get("site_url"):
        config.theme.static_templates.discard(SITEMAP)
    return config


def on_files(files, config):
    # No longer rendered, the theme's sitemap template would be copied as it is, as a static file.
    if not config.get("site_url"):
        template = files.get_file_from_path(SITEMAP)
        if template is not None:
            files.remove(template)
    return files


def is_fragment(location):
    return location.startswith(FRAGMENT_FOLDER) and location.split("#")[0].endswith(".html")


def on_post_build(config):
    # Runs after the search plugin's own post-build step, which has written the index.
    path = os.path.join(config["site_dir"], "search", "search_index.json")
    if not os.path.isfile(path):
        log.warning(f"no search index at '{path}' to take the generated blocks out of")
        return
    with open(path, encoding="utf-8") as f:
        index = json.load(f)
    index["docs"] = [entry for entry in index["docs"] if not is_fragment(entry["location"])]
    with open(path, "w", encoding="utf-8") as f:
        json.dump(index, f, separators=(",", ":"))
