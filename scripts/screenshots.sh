#!/usr/bin/env bash
# The README's pictures: the built-in player plays a few levels and a frame of each moment is saved
# under docs/images. A headless run with the same seed first finds the frame of the moment in its
# trace (both runs step 1/60 s of game time a frame, so they play the same), then a run in a
# virtual X display draws up to that frame and saves it.
#   scripts/screenshots.sh [--ketch PATH] [--out DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

ketch=""
out=docs/images
while [ $# -gt 0 ]; do
  case "$1" in
    --ketch) ketch="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "usage: scripts/screenshots.sh [--ketch PATH] [--out DIR]" >&2; exit 2 ;;
  esac
done
if [ -z "$ketch" ]; then
  for candidate in build/release/apps/ketch/ketch build/dev/apps/ketch/ketch; do
    if [ -x "$candidate" ]; then ketch="$candidate"; break; fi
  done
fi
[ -x "$ketch" ] || { echo "screenshots: no ketch executable (build first, or pass --ketch)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "screenshots: needs xvfb-run (package xvfb)" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size=360x640 # small pictures; the layouts fit every portrait size

# The first frame whose trace line matches a Python condition on the event `e`, plus an offset.
frame_of() {
  local trace=$1 condition=$2 offset=$3
  python3 - "$trace" "$condition" "$offset" <<'EOF'
import json, sys
trace, condition, offset = sys.argv[1], sys.argv[2], int(sys.argv[3])
for line in open(trace, encoding="utf-8"):
    try:
        e = json.loads(line)
    except ValueError:
        continue
    if eval(condition, {}, {"e": e}):
        print(int(e["frame"]) + offset)
        break
EOF
}

# shot NAME LEVEL SEED CONDITION OFFSET: the moment's frame from a headless run, then the picture.
shot() {
  local name=$1 level=$2 seed=$3 condition=$4 offset=$5
  "$ketch" --headless --autoplay --level "$level" --seed "$seed" --window "$size" --seconds 200 \
    --data-dir "$work/$name-h" --trace "$work/$name.jsonl" >/dev/null 2>&1
  local frame
  frame=$(frame_of "$work/$name.jsonl" "$condition" "$offset")
  if [ -z "$frame" ]; then
    echo "screenshots: $name: the moment never came in $level" >&2
    return 1
  fi
  ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x1024x24" "$ketch" --autoplay --level "$level" --seed "$seed" \
    --window "$size" --data-dir "$work/$name-w" --screenshot "$out/$name.png" --at-frame "$frame" >/dev/null 2>&1
  echo "screenshots: $out/$name.png (frame $frame, $(($(stat -c %s "$out/$name.png") / 1024)) KB)"
}

shot run Level4 1 'e.get("type") == "event" and e.get("name") == "RoundStarted"' 150
shot fight Level6 2 'e.get("type") == "hit"' 20
shot jump Level9 1 'e.get("type") == "shotjump" and e.get("event") == "stage" and e.get("active")' 25
shot win Level2 1 'e.get("type") == "event" and e.get("name") == "WinConditionReached"' 70
