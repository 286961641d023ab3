#!/usr/bin/python3
"""The page's address read by the browser edition's module, in Debian's Chromium.

    /usr/bin/python3 tests/browser/test_address.py BUILD/site

BUILD/site holds the module (funkenreigen.js and .wasm) that scripts/build-web.sh built. A page
of the test's own loads it and passes location.search, as Chromium has made it from the address
typed, to FunkReadAddress; the answer must be what the picture tool reads from the same words.
The reading itself is tested in tests/scene/test_scene_inputs; this shows that the address a
browser hands over arrives whole (its encoding, the module's strings both ways) and needs no
WebGL.
"""

import json
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import chromium, console_errors, serve  # noqa: E402

SITE_DIR = os.environ.get("FUNK_SITE_DIR", "")

PAGE = """<!DOCTYPE html>
<meta charset="utf-8">
<title>address</title>
<script src="funkenreigen.js"></script>
<script>
createFunkenreigen().then((module) => {
  window.answer = module.ccall("FunkReadAddress", "string", ["string"],
                               [location.search.slice(1)]);
});
</script>
"""

INT32 = "Erwartet wird eine ganze Zahl von -2147483648 bis 2147483647."


class AddressTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.isfile(os.path.join(SITE_DIR, "funkenreigen.wasm")):
            raise RuntimeError(f"no built module in {SITE_DIR!r}: run scripts/build-web.sh")
        cls.folder = tempfile.mkdtemp(prefix="funk-address-")
        for name in ("funkenreigen.js", "funkenreigen.wasm"):
            shutil.copy(os.path.join(SITE_DIR, name), cls.folder)
        with open(os.path.join(cls.folder, "address.html"), "w", encoding="utf-8") as page:
            page.write(PAGE)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def answers(self, addresses):
        found = {}
        with serve(self.folder) as base_url, chromium(width=300, height=200) as driver:
            for address in addresses:
                driver.get(base_url + "address.html" + address)
                deadline = time.monotonic() + 30
                answer = None
                while answer is None and time.monotonic() < deadline:
                    answer = driver.execute_script("return window.answer || null")
                    time.sleep(0.02)
                self.assertIsNotNone(answer, address)
                found[address] = json.loads(answer)
            errors = [e for e in console_errors(driver) if "favicon.ico" not in e]
        self.assertEqual(errors, [])
        return found

    def test_addresses_as_typed(self):
        # The address as a reader types it; Chromium encodes what an address may not hold.
        cases = {
            "?example=fountain&value1=30&value2=0":
                {"inputs": {"example": {"name": "fountain", "menu": 1, "ticks": 60},
                            "value1": 30, "value2": 0}},
            "?example=fireworks:5&colours=blue&press=200,100@2&seed=18446744073709551615":
                {"inputs": {"example": {"name": "fireworks", "menu": 3, "ticks": 5},
                            "seed": "18446744073709551615", "colours": 5,
                            "press": [{"x": 200, "y": 100, "ticks": 2}]}},
            "": {"inputs": {}},
            "?speed=x": {"refusal": "„speed“ mit „x“: " + INT32},
            "?value1=1 2": {"refusal": "„value1“ mit „1 2“: " + INT32},
            "?colours=weiße": {"refusal": "„colours“ mit „weiße“: Erwartet wird „fire“, "
                                          "„light-smoke“, „heavy-smoke“, „smoke“, „white“ "
                                          "oder „blue“."},
            "?example=fire&example=fountain":
                {"refusal": "„example“ steht mehr als einmal in der Adresse."},
            "?scale=2": {"refusal": "„scale“ ist keine Angabe, die Funkenreigen kennt."},
            "?EXAMPLE=Fountain:3": {"inputs": {"example": {"name": "fountain", "menu": 1,
                                                           "ticks": 3}}},
        }
        found = self.answers(list(cases))
        for address, expected in cases.items():
            with self.subTest(address=address):
                self.assertEqual(found[address], expected)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        SITE_DIR = sys.argv.pop(1)
    unittest.main()
