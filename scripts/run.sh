#!/usr/bin/env bash
# Builds Ketch (optimised) and starts the game. Extra arguments go to ketch (try --headless).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec ./build/release/apps/ketch/ketch "$@"
