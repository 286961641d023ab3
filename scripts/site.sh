#!/usr/bin/env bash
# Builds the guide (docs/guide/) into a static site with MkDocs and its Material theme, strictly:
# a link or picture that leads nowhere, in the guide or in a source file it publishes, fails the
# build and is named. The browser edition is built first (scripts/build-web.sh, into build-web/
# or FUNK_WEB_BUILD) and carried in the site under play/, where the guide's live examples run it.
#   scripts/site.sh [SITE_DIR]     (SITE_DIR defaults to build/site)
# Serve SITE_DIR over http for the search and the live examples to work (scripts/web.sh does):
#   /usr/bin/python3 -m http.server -d build/site -b 127.0.0.1 8000
set -euo pipefail
cd "$(dirname "$0")/.."
site=${1:-build/site}
web=${FUNK_WEB_BUILD:-build-web}

scripts/deps.sh
scripts/build-web.sh "$web"
# Debian's MkDocs is a module of the system's Python, not of whatever python3 is on PATH.
FUNK_WEB_BUILD="$(realpath "$web")" \
  /usr/bin/python3 -m mkdocs build --strict --config-file mkdocs.yml --site-dir "$site"
echo "site: $site/index.html, the program: $site/play/index.html"
