"""Debian's Chromium, driven through Debian's selenium and chromedriver, for the tests of pages
a browser shows: the browser edition, the OpenGL layer's probe page and the guide's site.

    from chromium import chromium, console_errors, serve

    with serve("build/site") as address, chromium(width=1280, height=800) as browser:
        browser.get(address + "index.html")
        ...
        problems = console_errors(browser)

- `serve(folder)` serves a folder over http on 127.0.0.1, on a free port, from a thread of
  this process, for as long as the `with` block runs, and gives its address ending in "/".
  Pages are tested as users get them, over http (a page opened from file:// is refused workers,
  fetches and modules, and would fail for reasons no user meets). WebAssembly is served with
  its MIME type, which streaming compilation requires.
- `chromium(width, height, scale)` starts /usr/bin/chromium headless through
  /usr/bin/chromedriver with a page area of width x height CSS pixels at a device scale factor
  of `scale` (2: a screen scaled by 200 %, the page drawn on twice as many device pixels), and
  a fresh profile in a temporary folder; it quits the browser and removes the profile
  afterwards. WebGL runs on SwiftShader, Chromium's software renderer. `offline=True` cuts the
  browser off from every address but 127.0.0.1, for a page that must work without a network: a
  request elsewhere fails, and its failure is a console error.
- `console_errors(browser)` gives the messages logged at SEVERE (errors in scripts, failed
  loads) since it was last asked, as text.

The start-up flags make a run that depends on nothing but the page: no sandbox (tests run as
root in containers), no GPU, and none of the browser's own traffic (first-run pages, component
updates, sync, QUIC), so that a console error is the page's own.

Only the Python of the system (/usr/bin/python3) has Debian's selenium.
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

FLAGS = (
    "--headless=new",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-dev-shm-usage",
    "--hide-scrollbars",
    # WebGL without a GPU: Chromium allows its software renderer only when asked.
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
)


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".svg": "image/svg+xml",
        ".webp": "image/webp",
    }

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass


@contextlib.contextmanager
def serve(folder):
    """Serves `folder` over http on 127.0.0.1 at a free port; yields "http://127.0.0.1:PORT/"."""
    handler = functools.partial(_QuietHandler, directory=str(folder))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()
        thread.join()


@contextlib.contextmanager
def chromium(width=1280, height=800, scale=1.0, offline=False, extra_flags=()):
    """Headless Chromium whose page area is width x height CSS pixels at device scale factor
    `scale`; yields the selenium driver, and quits it and removes its profile afterwards."""
    profile = tempfile.mkdtemp(prefix="funkenreigen-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in (*FLAGS, *extra_flags):
        options.add_argument(flag)
    options.add_argument(f"--user-data-dir={profile}")
    options.add_argument(f"--window-size={width},{height}")
    options.add_argument(f"--force-device-scale-factor={scale}")
    if offline:
        options.add_argument("--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1")
        options.add_argument("--proxy-server=http://127.0.0.1:9")
        options.add_argument("--proxy-bypass-list=127.0.0.1")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    try:
        set_viewport(driver, width, height, scale)
        yield driver
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


def set_viewport(driver, width, height, scale=1.0):
    """Makes the page area width x height CSS pixels (the window size asked for at start is the
    outer window's), as a resize of the window would."""
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})


def console_errors(driver):
    """The console messages at SEVERE level logged since the last call, as text."""
    return [entry["message"] for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
