#!/usr/bin/env bash
# The browser build's benchmark (`make bench-web`): needs build-web/ (`make web`) and the web
# test's npm packages, which it installs with npm ci.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
NODE_PATH="$root/tests/web/node_modules" node "$root/bench/web_bench.js" "${1:-$root/build-web}" \
  "$(command -v chromium)"
