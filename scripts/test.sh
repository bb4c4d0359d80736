#!/usr/bin/env bash
# Builds Ketch (Debug with sanitizers) and runs every test. Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake --preset dev
cmake --build --preset dev -j "$jobs"
# Render tests need a display; run them under a virtual one.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset dev -j "$jobs"
else
  ctest --preset dev -j "$jobs"
fi
# Kills during saves: the saved progress never goes back (the long soak is scripts/soak.sh alone).
bash scripts/soak.sh --kills 10 --ketch build/dev/apps/ketch/ketch
