#!/usr/bin/env bash
# Soak and fault runs on the built game, one summary line each.
#   scripts/soak.sh [--kills N] [--long SECONDS] [--ketch PATH]
# Kills: N times, a headless autoplay run is killed (SIGKILL) at a random moment while it wins
# rounds and saves, then restarted on the same data directory; the saved Level and Money must
# never go backwards and no store may be set aside. Long (when SECONDS > 0): one autoplay run of
# that many seconds of game time, reporting the rounds played and the maximum resident memory.
set -euo pipefail
cd "$(dirname "$0")/.."

kills=100
long=0
ketch=""
while [ $# -gt 0 ]; do
  case "$1" in
    --kills) kills="$2"; shift 2 ;;
    --long) long="$2"; shift 2 ;;
    --ketch) ketch="$2"; shift 2 ;;
    *) echo "usage: scripts/soak.sh [--kills N] [--long SECONDS] [--ketch PATH]" >&2; exit 2 ;;
  esac
done
if [ -z "$ketch" ]; then
  for candidate in build/release/apps/ketch/ketch build/dev/apps/ketch/ketch; do
    if [ -x "$candidate" ]; then ketch="$candidate"; break; fi
  done
fi
[ -x "$ketch" ] || { echo "soak: no ketch executable (build first, or pass --ketch)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/data"

# The saved Level and Money: a run of a few frames that only loads and saves them back.
saved() {
  "$ketch" --headless --frames 2 --data-dir "$data" --trace "$work/read.jsonl" >/dev/null 2>&1 || true
  local line
  line=$(grep '"type":"prefs"' "$work/read.jsonl" | tail -n 1 || true)
  local level money
  level=$(sed -n 's/.*"Level":\([0-9-]*\).*/\1/p' <<<"$line")
  money=$(sed -n 's/.*"Money":\([0-9-]*\).*/\1/p' <<<"$line")
  echo "${level:-0} ${money:-0}"
}

if [ "$kills" -gt 0 ]; then
  read -r lastLevel lastMoney < <(saved)
  backwards=0
  for ((i = 1; i <= kills; i++)); do
    "$ketch" --headless --autoplay --seconds 100000 --seed "$i" --data-dir "$data" >/dev/null 2>&1 &
    pid=$!
    # Somewhere between boot and the second round (a debug build wins the tutorial's level after
    # ~7 s and a plain first level after ~5 s).
    sleep "$(awk -v s="$RANDOM" 'BEGIN { srand(s); printf "%.2f", 1.2 + rand() * 9.8 }')"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    read -r level money < <(saved)
    if [ "$level" -lt "$lastLevel" ] || [ "$money" -lt "$lastMoney" ]; then
      echo "soak: kill $i: saved Level/Money went back from $lastLevel/$lastMoney to $level/$money" >&2
      backwards=$((backwards + 1))
    fi
    lastLevel=$level
    lastMoney=$money
  done
  aside=$(find "$data" -name 'prefs.db.damaged*' | wc -l)
  echo "soak: $kills kills, saved Level $lastLevel and Money $lastMoney, $backwards went backwards, $aside stores set aside"
  [ "$backwards" -eq 0 ] && [ "$aside" -eq 0 ] || exit 1
fi

if [ "$long" != "0" ]; then
  "$ketch" --headless --autoplay --seconds "$long" --data-dir "$work/long" --trace "$work/long.jsonl" \
    >/dev/null 2>"$work/long.err" &
  pid=$!
  peak=0
  while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
    [ "${rss:-0}" -gt "$peak" ] && peak=$rss
    sleep 1
  done
  status=0
  wait "$pid" || status=$?
  rounds=$(grep -c '"name":"RoundFinished"' "$work/long.jsonl" || true)
  echo "soak: long run of $long s: exit $status, $rounds rounds, max RSS $((peak / 1024)) MiB"
  [ "$status" -eq 0 ] || exit 1
fi
