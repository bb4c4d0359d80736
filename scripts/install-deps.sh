#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Ketch need.
# Idempotent: does nothing when every package is already there. Needs root or sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  clang-19 libclang-rt-19-dev
  libglm-dev libspdlog-dev libfmt-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libcurl4-openssl-dev
  libbullet-dev librecast-dev
  libglfw3-dev libepoxy-dev libimgui-dev libstb-dev libopenal-dev
  fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri libegl-mesa0 mesa-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install packages" >&2; exit 1; }
    sudo_cmd=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser build and its test (emscripten, chromium, the test's npm packages, the third-party
# libraries compiled for the web once into a cache). KETCH_SKIP_WEB=1 leaves them out.
if [ "${KETCH_SKIP_WEB:-0}" != 1 ]; then
  bash "$(dirname "$0")/web-deps.sh"
fi
