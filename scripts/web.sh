#!/usr/bin/env bash
# Builds the browser edition and serves it on this machine, for trying Funkenreigen in a browser.
#   scripts/web.sh [--port PORT] [BUILD_DIR]    (BUILD_DIR defaults to build-web/; without
#                                                --port a free port is taken)
# Serves BUILD_DIR/site on 127.0.0.1 only, with Python's http.server, until interrupted, and
# prints the address to open. The page loads nothing from elsewhere: it works offline.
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

scripts/build-web.sh "$build"
site="$build/site"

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
print(f"Funkenreigen in the browser: http://127.0.0.1:{server.server_address[1]}/  "
      "(Ctrl+C stops the server)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
