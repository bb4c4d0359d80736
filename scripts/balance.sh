#!/usr/bin/env bash
# The balance report: the built-in player plays every level of the list headless, several seeds
# each (runs in parallel), and a table per level shows how it went, from the runs' traces.
#   scripts/balance.sh [--seeds N] [--seconds S] [--jobs J] [--levels "Level1 Level2 ..."] [--ketch PATH]
# Every run plays one level over and over for S seconds of game time (a round, the round-end
# window, the menu, the next round), so a run holds one or more tries.
set -euo pipefail
cd "$(dirname "$0")/.."

seeds=5
seconds=150
jobs=4
levels=""
ketch=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seeds) seeds="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --levels) levels="$2"; shift 2 ;;
    --ketch) ketch="$2"; shift 2 ;;
    *) echo "usage: scripts/balance.sh [--seeds N] [--seconds S] [--jobs J] [--levels NAMES] [--ketch PATH]" >&2
       exit 2 ;;
  esac
done
if [ -z "$ketch" ]; then
  if [ ! -x build/release/apps/ketch/ketch ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release -j 4 --target ketch
  fi
  ketch=build/release/apps/ketch/ketch
fi
[ -x "$ketch" ] || { echo "balance: no ketch executable at $ketch" >&2; exit 2; }
if [ -z "$levels" ]; then
  # The level list, in play order, from the levels config (the benchmark levels are not in it).
  levels=$(python3 -c '
import json, re, sys
text = re.sub(r"^\s*//.*$", "", open(sys.argv[1]).read(), flags=re.M)
print(" ".join(l["template"].split("/")[-1][:-5] for l in json.loads(text)["Levels"]))' content/configs/LevelsConfig.json)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ketch work seconds
run_one() {
  local level=$1 seed=$2
  "$ketch" --headless --autoplay --level "$level" --seed "$seed" --seconds "$seconds" \
    --data-dir "$work/$level-$seed" --trace "$work/$level-$seed.jsonl" >"$work/$level-$seed.log" 2>&1 ||
    echo "balance: $level seed $seed exited with $?" >&2
}
export -f run_one
for level in $levels; do
  for ((s = 1; s <= seeds; s++)); do echo "$level $s"; done
done | xargs -P "$jobs" -n 2 bash -c 'run_one "$0" "$1"'

python3 - "$work" "$seeds" $levels <<'EOF'
import json, sys, os
work, seeds, levels = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
print(f"{'level':<9}{'rounds':>7}{'wins':>6}{'deaths':>7}{'falls':>6}{'win %':>7}{'mean s':>8}{'money':>7}"
      f"{'jumps':>7}{'marks':>7}{'heads':>7}")
for level in levels:
    rounds = wins = deaths = jumps = marks = heads = money = 0
    times = []
    for seed in range(1, seeds + 1):
        path = os.path.join(work, f"{level}-{seed}.jsonl")
        if not os.path.exists(path):
            continue
        started, died = None, False
        for line in open(path, encoding="utf-8"):
            try:
                e = json.loads(line)
            except ValueError:
                continue
            kind = e.get("type")
            if kind == "event" and e.get("name") == "RoundStarted":
                started, died = e.get("time"), False
            elif kind == "event" and e.get("name") == "RoundFinished" and started is not None:
                rounds += 1
                wins += 1 if e.get("won") else 0
                deaths += 1 if died and not e.get("won") else 0
                times.append(e.get("time", started) - started)
                started = None
            elif kind == "died" and e.get("player"):
                died = True
            elif kind == "shotjump" and e.get("event") == "takeoff":
                jumps += 1
            elif kind == "shotjump" and e.get("event") == "landed":
                marks += int(e.get("marked", 0))
                heads += int(e.get("headshots", 0))
            elif kind == "pickup":
                money += int(e.get("amount", 0))
    falls = rounds - wins - deaths  # the other way to lose
    rate = f"{100.0 * wins / rounds:.0f}" if rounds else "-"
    mean = f"{sum(times) / len(times):.1f}" if times else "-"
    print(f"{level:<9}{rounds:>7}{wins:>6}{deaths:>7}{max(falls, 0):>6}{rate:>7}{mean:>8}{money:>7}"
          f"{jumps:>7}{marks:>7}{heads:>7}")
EOF
