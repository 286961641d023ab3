"""Debian's Chromium, driven through Debian's selenium and chromedriver, for the browser tests.

    with serve(directory) as base_url:             # http://127.0.0.1:PORT/
        with chromium(width=960, height=600, scale=1) as driver:
            driver.get(base_url + "index.html")

`chromium` starts a headless Chromium whose viewport (the page's inner size in CSS pixels) is
width x height at the given device scale factor, with a fresh profile, no network of its own
and WebGL on SwiftShader, and quits it afterwards. `console_errors(driver)` returns the page's
console messages of level SEVERE. `serve` serves a directory over HTTP on 127.0.0.1 on a free
port, in a thread, for as long as the block runs: pages are tested as users get them, not as
file:// URLs.
"""

import contextlib
import functools
import http.server
import shutil
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"

# Headless, as root, on a machine with no network but the loopback: no sandbox, and none of
# Chromium's own connections (updates, sync, field trials). WebGL then runs on SwiftShader,
# Chromium's software renderer, which it only allows when asked.
FLAGS = [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-dev-shm-usage",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--hide-scrollbars",
]


@contextlib.contextmanager
def chromium(width=960, height=600, scale=1.0, extra_flags=()):
    profile = tempfile.mkdtemp(prefix="funk-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in FLAGS + [f"--user-data-dir={profile}", f"--force-device-scale-factor={scale}",
                         *extra_flags]:
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    try:
        set_viewport(driver, width, height)
        yield driver
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


def set_viewport(driver, width, height):
    """Sizes the window so that the page's own area is width x height CSS pixels."""
    driver.set_window_size(width, height)
    inner = driver.execute_script("return [window.innerWidth, window.innerHeight]")
    driver.set_window_size(2 * width - inner[0], 2 * height - inner[1])


def console_errors(driver):
    return [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def serve(directory):
    handler = functools.partial(_QuietHandler, directory=str(directory))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()
