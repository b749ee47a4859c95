#!/usr/bin/env bash
# Times loading the same generated subtitle files with TevoroPlayer's loader and with ffmpeg,
# each as a whole process (start-up included, the median of several runs), and prints the ratio.
#
#   bench/compare-ffmpeg.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR is a build of the project (default: build) that contains bin/bench_subtitle_load;
# build it with optimisation (Release or RelWithDebInfo). ffmpeg parses the whole file and turns
# every event into an ASS packet for the null muxer, which is the least it does to read it.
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

# Median wall time of a command in milliseconds.
median_ms() {
  local times=() i start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'
}

printf '%-10s %8s %12s %12s %8s\n' format entries "ours ms" "ffmpeg ms" ratio
while read -r format entries path; do
  ours=$(median_ms "$bench" --load "$path")
  theirs=$(median_ms ffmpeg -v error -nostdin -i "$path" -map 0:s -c:s ass -f null -)
  ratio=$(awk -v a="$theirs" -v b="$ours" 'BEGIN { printf "%.1fx", a / b }')
  printf '%-10s %8s %12s %12s %8s\n' "$format" "$entries" "$ours" "$theirs" "$ratio"
done <"$work/files.txt"
