#!/usr/bin/env bash
# The import of a whole Bible (about 5 MB: the New Testament of the corpus
# and generated Old Testament books) in imp and in CSV form, with its forms
# index, and --index on the corpus's own 27 book files, the dictionary read
# included: the median wall time of several runs and the largest peak
# memory, from /usr/bin/time. The targets: an import with its index at most
# 0.4 s, --index at most 0.3 s and 32 MB. The index is made with the
# dictionary the program finds (the build's copy); without one the import
# runs without it, and the script says so.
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

# measure NAME TARGET_SECONDS TARGET_KB PREPARE COMMAND...: PREPARE (a shell
# line) before each run, then COMMAND timed; the first run warms the caches.
measure() {
  local name=$1 target_s=$2 target_kb=$3 prepare=$4
  shift 4
  local times=() peak=0 i seconds kilobytes median
  for ((i = 0; i <= runs; i++)); do
    bash -c "$prepare"
    /usr/bin/time -f '%e %M' -o "$scratch/time" "$@" 2>/dev/null
    read -r seconds kilobytes < "$scratch/time"
    [ "$i" -eq 0 ] && continue
    times+=("$seconds")
    [ "$kilobytes" -gt "$peak" ] && peak=$kilobytes
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (${#times[@]} + 1) / 2 ))p")
  printf '%s: median %s s of %d runs, peak %d kB (target %s s, %s kB)\n' \
    "$name" "$median" "$runs" "$peak" "$target_s" "$target_kb"
}

# The forms index as the last run left it.
indexed() {
  if [ -s "$1/slownik/formy.txt" ]; then
    echo "  with its forms index: $(($(wc -l < "$1/slownik/formy.txt") - 1)) word types"
  else
    echo "  WITHOUT a forms index: the program found no dictionary (build the target dictionary)"
  fi
}

for form in imp csv; do
  python3 "$(dirname "$0")/make_bible.py" "$corpus" "$scratch/bible.$form" "$form"
  size=$(stat -c %s "$scratch/bible.$form")
  measure "import, $form, $size bytes" 0.4 32768 "rm -rf '$scratch/out'" "$program" "$scratch/bible.$form" "$scratch/out"
  "$program" --check "$scratch/out" | tail -1 | sed 's/^/  /'
  indexed "$scratch/out"
done

mkdir "$scratch/books"
cp "$corpus"/*.txt "$scratch/books/"
measure "--index, the corpus's 27 book files" 0.3 32768 "rm -rf '$scratch/books/slownik'" "$program" --index "$scratch/books"
indexed "$scratch/books"
