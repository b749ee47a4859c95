#!/usr/bin/env bash
# Times loading the same generated subtitle files with TevoroPlayer's loader and with ffmpeg and
# prints the ratio; every figure is the median of several runs.
#
#   bench/compare-ffmpeg.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR is a build of the project (default: build) that contains bin/bench_subtitle_load;
# build it with optimisation (Release or RelWithDebInfo). ffmpeg parses the whole file and turns
# every event into an ASS packet for the null muxer, which is the least it does to read it.
#
# Columns: "process" is a whole process that loads the file once and exits, start-up included,
# timed like ffmpeg's; "load" is that first load alone, timed inside a fresh process, which is
# what a user waits for when the player opens a film. ratio = ffmpeg / process (the strict
# comparison, both sides paying for their start-up); load ratio = ffmpeg / load.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-5}
bench=$build/bin/bench_subtitle_load
[ -x "$bench" ] || { echo "no $bench: build the target bench_subtitle_load first" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --generate "$work" >"$work/files.txt"

median() {
  sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] }'
}

# Median wall time of a command in milliseconds.
median_ms() {
  local times=() i start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | awk '{ print $1 / 1000 }' | median
}

# Median of the first load in a fresh process, in milliseconds, as bench_subtitle_load measures it.
median_first_load_ms() {
  local i
  for ((i = 0; i < runs; i++)); do
    "$bench" --measure "$1" | awk '{ print $1 }'
  done | median
}

row='%-10s %8s %11s %11s %11s %8s %11s\n'
printf "$row" format entries "process ms" "load ms" "ffmpeg ms" ratio "load ratio"
while read -r format entries path; do
  process=$(median_ms "$bench" --load "$path")
  load=$(median_first_load_ms "$path")
  theirs=$(median_ms ffmpeg -v error -nostdin -i "$path" -map 0:s -c:s ass -f null -)
  ratio=$(awk -v a="$theirs" -v b="$process" 'BEGIN { printf "%.1fx", a / b }')
  load_ratio=$(awk -v a="$theirs" -v b="$load" 'BEGIN { printf "%.1fx", a / b }')
  printf "$row" "$format" "$entries" "$process" "$load" "$theirs" "$ratio" "$load_ratio"
done <"$work/files.txt"
