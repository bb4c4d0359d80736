#!/usr/bin/env bash
# Builds the browser version of Ketch and serves it on this machine's network.
#   bash scripts/web.sh           build, then serve (prints the address to open on a phone)
#   bash scripts/web.sh --build   only build; prints the folder with the page
# Installs what it needs first (scripts/web-deps.sh). KETCH_WEB_PORT picks the port (8080).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
mode="${1:-serve}"
case "$mode" in serve | --build) ;; *) echo "usage: bash scripts/web.sh [--build]" >&2; exit 2 ;; esac

bash scripts/web-deps.sh
export NODE_PATH=/usr/share/nodejs
cache="${KETCH_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ketch-web}"
build="$root/build/web"
out="$build/site"
mkdir -p "$build"
# Warnings are errors here too when KETCH_WERROR=ON (as CI sets it for the desktop build).
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKETCH_WEB_SYSROOT="$cache/sysroot" \
  -DKETCH_WERROR="${KETCH_WERROR:-OFF}" -DKETCH_WEB_PROFILE="$([ -n "${KETCH_WEB_PROFILE:-}" ] && echo ON || echo OFF)" >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" --target ketch-web -j "$(nproc)"
mkdir -p "$out"
cp web/index.html "$out/index.html"
cp "$build"/apps/ketch-web/ketch.{js,wasm,data} "$out/"
echo "web: the page is in $out"
[ "$mode" = --build ] && exit 0

port="${KETCH_WEB_PORT:-8080}"
for address in $(hostname -I 2>/dev/null) localhost; do
  case "$address" in *:*) continue ;; esac
  echo "web: open http://$address:$port/ (on a phone on the same network)"
done
exec python3 -m http.server "$port" --directory "$out"
