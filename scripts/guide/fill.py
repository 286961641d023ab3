"""Fills the generated blocks of the guide's pages with the tables funkenreigen-guide-data
wrote:

    <!-- generated: NAME -->
    (the text of DATA_DIR/NAME.md)
    <!-- end generated -->

    /usr/bin/python3 scripts/guide/fill.py DATA_DIR PAGE.md...

test_guide_data reads the blocks the same way and compares them with a fresh run.
"""
import os
import re
import sys

BLOCK = re.compile(r"(<!-- generated: ([a-z0-9-]+) -->\n)(.*?)(<!-- end generated -->)", re.S)


def main():
    data_dir, pages = sys.argv[1], sys.argv[2:]
    for page in pages:
        with open(page, encoding="utf-8") as f:
            text = f.read()

        def fill(match):
            with open(os.path.join(data_dir, match.group(2) + ".md"), encoding="utf-8") as table:
                return match.group(1) + table.read() + match.group(4)

        filled = BLOCK.sub(fill, text)
        if filled != text:
            with open(page, "w", encoding="utf-8") as f:
                f.write(filled)
            print(f"{page}: generated blocks filled in again")


if __name__ == "__main__":
    main()
