#!/usr/bin/env bash
# Installs what the web build needs: Debian's emscripten, chromium and npm packages, the browser
# test's npm packages from the lock file, and the third-party libraries compiled with emcc from
# Debian source packages into a cache folder that later runs reuse.
# Prints nothing more once everything is in place. Needs root or sudo for the Debian packages.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${KETCH_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ketch-web}"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# Debian packages. npm comes with the machine's nodejs where that one carries it.
packages=(emscripten chromium tcl xz-utils lz4 ca-certificates)
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser test's packages, exactly as the lock file pins them.
if [ ! -d "$root/web/test/node_modules/playwright-core" ] ||
  [ "$root/web/test/package-lock.json" -nt "$root/web/test/node_modules/.package-lock.json" ]; then
  (cd "$root/web/test" && npm ci --no-audit --no-fund --loglevel=error)
fi

# Source package versions; the stamp changes with them and with the build recipe.
bookworm_sources=(bullet imgui sqlite3)
recast_suite=forky # Recast/Detour 1.6.0 comes from the next release
stamp_text="$(cat "$0" "$root/web/thirdparty/CMakeLists.txt" | sha256sum | cut -c1-16)"
if [ -f "$cache/sysroot/.stamp" ] && [ "$(cat "$cache/sysroot/.stamp")" = "$stamp_text" ]; then
  exit 0
fi
echo "web-deps: building third-party libraries into $cache (once)"
rm -rf "$cache/apt" "$cache/src" "$cache/build" "$cache/sysroot"
mkdir -p "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial" "$cache/src"

# A private apt configuration: the machine's own archive addresses, as deb-src lines for the suites
# needed. The machine's lists are left as they are.
archives=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  case "$f" in
    *.sources)
      # deb822 stanzas: take the URIs of a stanza whose suites name bookworm itself.
      while read -r uri; do archives+=("$uri"); done < <(awk '
        /^[[:space:]]*$/ { if (s ~ /(^| )bookworm( |$)/) print u; u=""; s=""; next }
        /^URIs:/ { u=$2 } /^Suites:/ { $1=""; s=$0 " " }
        END { if (s ~ /(^| )bookworm( |$)/) print u }' "$f")
      ;;
    *)
      while read -r uri; do archives+=("$uri"); done < <(awk '
        $1=="deb" { i=2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ } if ($(i+1)=="bookworm") print $i }' "$f")
      ;;
  esac
done
if [ ${#archives[@]} -eq 0 ]; then
  echo "web-deps: found no bookworm archive in the machine's apt sources" >&2
  exit 1
fi
uri="${archives[0]}"
printf 'deb-src %s bookworm main\ndeb-src %s %s main\n' "$uri" "$uri" "$recast_suite" >"$cache/apt/sources.list"
apt_opts=(-o Dir::Etc::SourceList="$cache/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o Dir::State::Lists="$cache/apt/lists" -o Dir::Cache="$cache/apt/cache" -o Debug::NoLocking=1)
[ "$(id -u)" -eq 0 ] && apt_opts+=(-o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" update -qq

# The tarballs. Recast's .dsc is missing from the archive, so apt reports an error although the
# tarballs arrive; each tarball is checked against the size and hash apt lists for it.
cd "$cache/src"
targets=("recastnavigation/$recast_suite")
for p in "${bookworm_sources[@]}"; do targets+=("$p/bookworm"); done
apt-get "${apt_opts[@]}" source --print-uris "${targets[@]}" | grep "^'" >uris.txt
apt-get "${apt_opts[@]}" source --download-only "${targets[@]}" >download.log 2>&1 || true
while read -r _ name size hash; do
  case "$name" in *.dsc | *orig-www*) continue ;; esac
  if [ ! -f "$name" ] || [ "$(stat -c %s "$name")" != "$size" ] ||
    [ "SHA256:$(sha256sum "$name" | cut -d' ' -f1)" != "$hash" ]; then
    echo "web-deps: $name did not arrive whole; apt said:" >&2
    cat download.log >&2
    exit 1
  fi
done <uris.txt

unpack() { # unpack PACKAGE FOLDER
  local tarball
  tarball=$(ls "$1"_*.orig.tar.* | grep -v orig-www | head -n1)
  mkdir -p "$2"
  tar -xf "$tarball" -C "$2" --strip-components=1
}
unpack bullet bullet
unpack imgui imgui
unpack recastnavigation recastnavigation
unpack sqlite3 sqlite-tree
# SQLite's source tree makes its single-file amalgamation with the host compiler and tclsh.
(cd sqlite-tree && ./configure --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
mkdir -p sqlite && cp sqlite-tree/sqlite3.c sqlite-tree/sqlite3.h sqlite/

export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root/web/thirdparty" -B "$cache/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$cache/sysroot" -DKETCH_THIRDPARTY_SOURCES="$cache/src" \
  -DCMAKE_CXX_FLAGS="-DIMGUI_IMPL_OPENGL_ES3" >/dev/null
cmake --build "$cache/build" -j "$(nproc)"
cmake --install "$cache/build" >/dev/null
rm -rf "$cache/build" "$cache/src/sqlite-tree"
echo "$stamp_text" >"$cache/sysroot/.stamp"
echo "web-deps: third-party libraries are in $cache/sysroot"
