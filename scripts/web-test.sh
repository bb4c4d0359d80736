#!/usr/bin/env bash
# Builds the browser version and plays it by touch in headless Chromium (web/test/play.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --build
node web/test/play.mjs build/web/site
