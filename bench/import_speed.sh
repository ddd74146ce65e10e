#!/usr/bin/env bash
# The import of a whole Bible (about 5 MB: the New Testament of the corpus
# and generated Old Testament books) in imp and in CSV form: the median wall
# time of several runs and the largest peak memory, from /usr/bin/time.
# The target: at most 0.3 s and 32 MB.
# Usage: bench/import_speed.sh BUILD_DIR [CORPUS_DIR] [RUNS]
set -euo pipefail
build=$(cd "$1" && pwd)
corpus=${2:-$(dirname "$0")/../../shared/corpus/gdanska}
runs=${3:-7}
program="$build/ntsearch-import"
[ -x "$program" ] || { echo "no $program: build it first" >&2; exit 1; }
[ -f "$corpus/Mateusz.txt" ] || { echo "no corpus at $corpus" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for form in imp csv; do
  python3 "$(dirname "$0")/make_bible.py" "$corpus" "$scratch/bible.$form" "$form"
  size=$(stat -c %s "$scratch/bible.$form")
  times=()
  peak=0
  for ((i = 0; i <= runs; i++)); do
    rm -rf "$scratch/out"
    /usr/bin/time -f '%e %M' -o "$scratch/time" "$program" "$scratch/bible.$form" "$scratch/out" 2>/dev/null
    read -r seconds kilobytes < "$scratch/time"
    [ "$i" -eq 0 ] && continue  # the first run warms the caches
    times+=("$seconds")
    [ "$kilobytes" -gt "$peak" ] && peak=$kilobytes
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (${#times[@]} + 1) / 2 ))p")
  "$program" --check "$scratch/out" | tail -1
  printf '%s: %d bytes, median %s s of %d runs, peak %d kB (target 0.3 s, 32768 kB)\n' \
    "$form" "$size" "$median" "$runs" "$peak"
done
