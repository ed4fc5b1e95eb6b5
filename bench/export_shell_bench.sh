#!/usr/bin/env bash
# The CSV export and the shell on a data folder of many seasons: exports every runner (and every
# race) of SEASONS generated seasons, and runs 100 `card` commands through one `shell`, each RUNS
# times, with the wall time and the peak memory of each run (/usr/bin/time -v). For comparison the
# same 100 cards as 100 separate runs of zelvanor-cli.
#
#   bench/export_shell_bench.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-bench beside this folder (configure it Release). The data folder is
# windows_bench.sh's, $WORK/data-$SEASONS (WORK default /tmp/zelvanor-windows-bench, SEASONS 10),
# filled the same way when missing and only read here. RUNS defaults to 3.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-bench}
build=$(cd "$build" && pwd)
seasons=${SEASONS:-10}
runs=${RUNS:-3}
work=${WORK:-/tmp/zelvanor-windows-bench}
cli=$build/src/cli/zelvanor-cli
sample_tool=$build/tools/zelvanor-sample
for tool in "$cli" "$sample_tool"; do
    if [[ ! -x $tool ]]; then
        echo "missing $tool; build it first:" >&2
        echo "  cmake --build $build --target zelvanor-cli zelvanor-sample" >&2
        exit 2
    fi
done

data=$work/data-$seasons
if [[ ! -f $data/.complete ]]; then
    rm -rf "$work/seasons-$seasons" "$data"
    "$sample_tool" --seasons "$seasons" --out "$work/seasons-$seasons" > /dev/null
    mkdir -p "$data"
    for folder in "$work/seasons-$seasons"/*/; do
        "$cli" --data "$data" import "$folder"kisi.lzh "$folder"chok.lzh "$folder"umaj.lzh \
            "$folder"sei1.lzh > /dev/null
        echo "imported $(basename "$folder")"
    done
    touch "$data/.complete"
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Runs the command under /usr/bin/time -v and prints "label: wall s, peak MiB".
measure() {
    local label=$1
    shift
    /usr/bin/time -v -o "$out/time" "$@"
    local wall rss
    wall=$(awk -F': ' '/Elapsed/ {split($2, t, ":"); print t[1] * 60 + t[2]}' "$out/time")
    rss=$(awk -F': ' '/Maximum resident/ {printf "%.0f", $2 / 1024}' "$out/time")
    echo "$label: ${wall} s, peak ${rss} MiB"
}

echo "== export, $seasons seasons"
for ((i = 1; i <= runs; i++)); do
    measure "cards utf-8" "$cli" --data "$data" export cards --out "$out/cards.csv" 2> "$out/said"
done
echo "  ($(cat "$out/said") $(du -m "$out/cards.csv" | cut -f1) MB)"
measure "cards cp932" "$cli" --data "$data" export cards --encoding cp932 --out "$out/cards.csv" 2> /dev/null
measure "cards utf-8 to stdout" sh -c "'$cli' --data '$data' export cards 2> /dev/null > /dev/null"
measure "results" "$cli" --data "$data" export results --out "$out/results.csv" 2> "$out/said"
echo "  ($(cat "$out/said"))"

# 100 races spread over the stored meetings: every 29th meeting, races 1 to 12 in turn.
"$cli" --data "$data" meetings --json | python3 -c '
import json, sys
meetings = [m["meeting"] for m in json.load(sys.stdin)]
step = max(1, len(meetings) // 100)
for i in range(100):
    print("card %s %d --json" % (meetings[(i * step) % len(meetings)], i % 12 + 1))
' > "$out/lines"

echo "== 100 card commands"
for ((i = 1; i <= runs; i++)); do
    measure "one shell" sh -c "'$cli' --data '$data' shell < '$out/lines' > '$out/answers'"
done
answers=$(wc -l < "$out/answers")
failed=$(grep -vc '^{"exit":0,' "$out/answers" || true)
echo "  ($answers answers, $failed not exit 0)"
measure "100 separate runs" sh -c "while read -r line; do '$cli' --data '$data' \$line > /dev/null; done < '$out/lines'"
