"""The bytes the page and everything it loads weigh: as fetched, raw, after gzip -9 and after
brotli -q 11, as a server would send them."""
import gzip
import os
import urllib.parse

try:
    import brotli
except ImportError:  # Debian's python3-brotli; the column is left out without it
    brotli = None

COMPRESSED_GOAL_BYTES = 500 * 1024


def loaded_files(driver):
    """The page and every resource it fetched, as paths below the served folder."""
    urls = driver.execute_script(
        "return performance.getEntriesByType('navigation').concat("
        "performance.getEntriesByType('resource')).map(e => [e.name, e.encodedBodySize])")
    return [(urllib.parse.urlparse(url).path.lstrip("/") or "index.html", size)
            for url, size in urls]


def print_bytes(page, files, folder):
    print(f"\nbytes {page} loads (bodies; served raw here: encoded size as fetched)")
    header = f"{'file':<28} {'fetched':>10} {'raw':>10} {'gzip -9':>10}"
    print(header + (f" {'brotli 11':>10}" if brotli else ""))
    totals = [0, 0, 0, 0]
    for path, fetched in files:
        with open(os.path.join(folder, path), "rb") as f:
            data = f.read()
        sizes = [fetched, len(data), len(gzip.compress(data, 9, mtime=0)),
                 len(brotli.compress(data, quality=11)) if brotli else 0]
        totals = [t + s for t, s in zip(totals, sizes)]
        line = f"{path:<28} {sizes[0]:>10} {sizes[1]:>10} {sizes[2]:>10}"
        print(line + (f" {sizes[3]:>10}" if brotli else ""))
    line = f"{'total':<28} {totals[0]:>10} {totals[1]:>10} {totals[2]:>10}"
    print(line + (f" {totals[3]:>10}" if brotli else ""))
    met = totals[2] < COMPRESSED_GOAL_BYTES
    print(f"goal < {COMPRESSED_GOAL_BYTES} bytes compressed: {'met' if met else 'NOT MET'} "
          f"with gzip -9 ({totals[2] / 1024:.0f} KB)")
