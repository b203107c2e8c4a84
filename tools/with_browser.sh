#!/usr/bin/env bash
# Runs node on a script that drives the page in headless Chromium (make test-web, make
# bench-web) through puppeteer-core, which drives the installed Chromium and downloads no
# browser of its own; installs node, npm and puppeteer-core when they are missing.
#   tools/with_browser.sh NATIVE_BUILD WEB_BUILD NODE_ARGUMENT...
set -euo pipefail
cd "$(dirname "$0")/.."
native=$(realpath "$1")
web=$(realpath "$2")
shift 2

tools/need_npm.sh

# One version, so that every run drives the browser the same way.
puppeteer_version=24.43.1
npm_dir=$web/npm
if [ ! -f "$npm_dir/node_modules/puppeteer-core/package.json" ] ||
   ! grep -q "\"version\": \"$puppeteer_version\"" "$npm_dir/node_modules/puppeteer-core/package.json"; then
  mkdir -p "$npm_dir"
  PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$npm_dir" --no-audit --no-fund --no-save \
    "puppeteer-core@$puppeteer_version"
fi

chromium=${CHROMIUM:-$(command -v chromium || true)}
if [ -z "$chromium" ]; then
  echo "test-web: no chromium on PATH (set CHROMIUM to the browser)" >&2
  exit 1
fi

TOLVA_SITE=$web/site TOLVA_NATIVE=$native CHROMIUM=$chromium \
  PUPPETEER=$npm_dir/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js \
  node "$@"
