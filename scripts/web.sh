#!/usr/bin/env bash
# Builds the browser edition and the guide's site, which carries it, and serves both on this
# machine: the guide with its live examples, and the program's page under play/.
#   scripts/web.sh [--port PORT] [BUILD_DIR]    (BUILD_DIR, the browser edition's build, defaults
#                                                to build-web/; without --port a free port is taken)
# Builds the site into build/site (scripts/site.sh), serves it on 127.0.0.1 only, with Python's
# http.server, until interrupted, and prints both addresses. Nothing is loaded from elsewhere:
# it works offline.
set -euo pipefail
cd "$(dirname "$0")/.."

port=0
build=build-web
while [[ $# -gt 0 ]]; do
  case "$1" in
    --port)
      [[ $# -ge 2 && "$2" =~ ^[0-9]{1,5}$ && "$2" -ge 1 && "$2" -le 65535 ]] ||
        { echo "usage: $0 [--port PORT] [BUILD_DIR]  (PORT 1 to 65535)" >&2; exit 2; }
      port=$2
      shift 2 ;;
    -*) echo "usage: $0 [--port PORT] [BUILD_DIR]" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done

site=build/site
FUNK_WEB_BUILD="$build" scripts/site.sh "$site"

# Debian's python (the one with its http.server as packaged), unbuffered so that the address
# shows at once. The server itself says where it listens; the port it found is read from it.
exec /usr/bin/python3 -u - "$site" "$port" <<'PY'
import functools
import http.server
import sys

site, port = sys.argv[1], int(sys.argv[2])


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}


server = http.server.ThreadingHTTPServer(("127.0.0.1", port),
                                         functools.partial(Handler, directory=site))
address = f"http://127.0.0.1:{server.server_address[1]}/"
print(f"The guide, with live examples: {address}index.html\n"
      f"Funkenreigen in the browser:   {address}play/index.html\n"
      "(Ctrl+C stops the server)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
