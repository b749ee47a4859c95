#!/usr/bin/env bash
# scripts/run started from another folder with a relative FILE: the player must get the file
# in that folder. The script runs from a copy of the repository's scripts with stand-ins for
# the dependency check, the build and the player, so that nothing is installed or built.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/repo/scripts" "$work/repo/build/bin" "$work/stubs" "$work/elsewhere/films"
cp "$source_dir/scripts/run" "$work/repo/scripts/run"
printf '#!/bin/sh\nexit 0\n' > "$work/repo/scripts/install-deps"
printf '#!/bin/sh\nexit 0\n' > "$work/stubs/cmake"
printf '#!/bin/sh\nfor a in "$@"; do printf "%%s\\n" "$a"; done > "%s"\n' "$work/args" \
  > "$work/repo/build/bin/TevoroPlayer"
chmod +x "$work/repo/scripts/"* "$work/stubs/cmake" "$work/repo/build/bin/TevoroPlayer"
touch "$work/elsewhere/films/My Film.mp4"

check() {
  local expected=$1
  shift
  (cd "$work/elsewhere" && DISPLAY=:0 PATH="$work/stubs:$PATH" "$work/repo/scripts/run" "$@")
  local got
  got=$(cat "$work/args")
  if [ "$got" != "$expected" ]; then
    printf 'scripts/run %s\n  gave:     %s\n  expected: %s\n' "$*" "$got" "$expected" >&2
    exit 1
  fi
}

check "$work/elsewhere/films/My Film.mp4" "films/My Film.mp4"
check "/abs/film.mp4" "/abs/film.mp4"
check "--version" "--version"
echo "scripts/run passes FILE as meant"
