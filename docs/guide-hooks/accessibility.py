"""MkDocs hook: what the theme's pages leave out for a reader with a screen reader, in the
finished HTML of every page.

- The search is a dialog (the theme's role="dialog") without a name: a screen reader entering it
  says only "dialog". It is named after the search field it holds.
- The guide's page is a main landmark, and so is the program's page in a live example's frame:
  the guide's is named after its page, so that the two are told apart.
- A table whose first column holds the row headers has nothing to say in its top-left cell; an
  empty header cell there is announced as a header without a name. It becomes a plain cell, as
  such a corner is written by hand.
"""
import html
import re

SEARCH_DIALOG = '<div class="md-search" data-md-component="search" role="dialog">'
SEARCH_DIALOG_NAMED = ('<div class="md-search" data-md-component="search" role="dialog" '
                       'aria-label="Search">')
TABLE_HEAD = re.compile(r"<thead>.*?</thead>", re.DOTALL)
MAIN = '<main class="md-main" data-md-component="main">'
EMPTY_HEADER_CELL = re.compile(r"<th(\s[^>]*)?>\s*</th>")


def on_post_page(output, page, config):
    output = output.replace(SEARCH_DIALOG, SEARCH_DIALOG_NAMED)
    output = output.replace(MAIN, MAIN.replace(">", f' aria-label="{html.escape(page.title)}">'))
    return TABLE_HEAD.sub(lambda head: EMPTY_HEADER_CELL.sub(r"<td\1></td>", head.group()), output)


def on_post_template(output, template_name, config):
    """The pages the theme makes from its own templates alone (404.html)."""
    return output.replace(SEARCH_DIALOG, SEARCH_DIALOG_NAMED)
