#!/usr/bin/env bash
# Builds the demo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target funkenreigen
exec build/app/funkenreigen
