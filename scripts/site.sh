#!/usr/bin/env bash
# Builds the guide (docs/guide/) into a static site with MkDocs and its Material theme, strictly:
# a link or picture that leads nowhere, in the guide or in a source file it publishes, fails the
# build and is named.
#   scripts/site.sh [SITE_DIR]     (SITE_DIR defaults to build/site)
# Open SITE_DIR/index.html, or serve SITE_DIR over http for the search to work:
#   /usr/bin/python3 -m http.server -d build/site -b 127.0.0.1 8000
set -euo pipefail
cd "$(dirname "$0")/.."
site=${1:-build/site}

scripts/deps.sh
# Debian's MkDocs is a module of the system's Python, not of whatever python3 is on PATH.
/usr/bin/python3 -m mkdocs build --strict --config-file mkdocs.yml --site-dir "$site"
echo "site: $site/index.html"
