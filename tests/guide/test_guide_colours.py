"""The fireworks' scheme pictures show what their tables say: every pixel of an unlit scheme
picture (colours-SCHEME.png) is the black ground, the white of the texts, or a colour of that
scheme's table as SparkColour gives it (data/fireworks-colours.tsv, which test_guide_data keeps
equal to the code). A picture drawn with lighting still on brightens the colours out of the table
and fails here. Its lit counterpart (colours-SCHEME-lit.png) must show at least one colour the
table does not hold, or it is not the lit look the page says it is; and each of its colours must
be a table colour lit as the page explains it: every channel multiplied by one factor between
1.2 (the scene's ambient 0.2 and the light's ambient 1) and 2.2 (its diffuse part added in full),
and cut at 1.

    /usr/bin/python3 tests/guide/test_guide_colours.py GUIDE_DIR
"""
import csv
import pathlib
import sys
import unittest

from PIL import Image

GUIDE = pathlib.Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 1 else None
GROUND = (0, 0, 0)
TEXT = (255, 255, 255)
LEAST_LIT, MOST_LIT = 1.2, 2.2
ROUNDING = 2.0 / 255  # a channel's rounding to 8 bits, on both sides


def lit(table_colour, factor):
    return tuple(min(1.0, channel / 255 * factor) for channel in table_colour)


def lit_from(colour, table):
    """Whether the pixel colour is some table colour lit by a factor the page allows."""
    for candidate in table:
        largest = max(range(3), key=lambda k: candidate[k] if colour[k] < 255 else -1)
        if candidate[largest] == 0 or colour[largest] >= 255:
            factors = [MOST_LIT]  # all its channels cut at 1, or all of them 0
        else:
            factors = [colour[largest] / candidate[largest]]
        for factor in factors:
            if LEAST_LIT - 0.05 <= factor <= MOST_LIT + 0.05 and all(
                    abs(want - got / 255) <= ROUNDING + channel / 255 * 0.01
                    for want, got, channel in zip(lit(candidate, factor), colour, candidate)):
                return True
    return False


def scheme_colours():
    """{scheme: set of (r, g, b) in 0..255} from the colours SparkColour gives over a flight."""
    colours = {}
    with open(GUIDE / "data/fireworks-colours.tsv", encoding="utf-8") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            colour = tuple(round(float(row[channel]) * 255) for channel in "rgb")
            colours.setdefault(row["scheme"], set()).add(colour)
    return colours


def pictured_schemes():
    """{picture name: scheme} for the scheme pictures listed in pictures/cases.txt."""
    pictures = {}
    for line in (GUIDE / "pictures/cases.txt").read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        name, arguments = (part.strip() for part in line.split("|", 1))
        words = arguments.split()
        if name.startswith("colours-") and "--colours" in words:
            pictures[name] = words[words.index("--colours") + 1]
    return pictures


def foreign_colours(picture, allowed):
    """The picture's colours outside `allowed`, with their pixel counts."""
    image = Image.open(GUIDE / "pictures" / f"{picture}.png").convert("RGB")
    counts = image.getcolors(image.width * image.height)
    return {colour: count for count, colour in counts if colour not in allowed}


class SchemePictures(unittest.TestCase):
    def test_each_picture_shows_its_table(self):
        tables = scheme_colours()
        pictures = pictured_schemes()
        self.assertTrue(any(not name.endswith("-lit") for name in pictures), pictures)
        for name, scheme in sorted(pictures.items()):
            with self.subTest(name):
                allowed = tables[scheme] | {GROUND, TEXT}
                foreign = foreign_colours(name, allowed)
                if name.endswith("-lit"):
                    if not foreign:
                        self.fail(f"{name}.png holds only the {scheme} table's colours: it is not"
                                  " drawn lit")
                    unexplained = [colour for colour in foreign if not lit_from(colour,
                                                                                tables[scheme])]
                    self.assertEqual(unexplained, [], f"{name}.png: colours that are no table"
                                                      " colour lit as the page explains")
                else:
                    most = sorted(foreign.items(), key=lambda item: -item[1])[:5]
                    if foreign:
                        self.fail(f"{name}.png holds colours the {scheme} table does not"
                                  f" (colour, pixels) {most}: drawn lit?")


if __name__ == "__main__":
    unittest.main()
