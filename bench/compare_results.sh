#!/usr/bin/env bash
# The result files of two builds side by side: both editions, on the real
# text and on it repeated 100 times, for "Jezus", "i" and "qqq", into a new
# result file and appended to one; the reference list, the context file,
# the screen and the exit status of each run are compared with cmp.
# Prints one line per case and exits 1 if any differs.
#
# Usage: bench/compare_results.sh BEFORE_BUILD AFTER_BUILD [CORPUS_DIR]
set -euo pipefail
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
corpus=${3:-$(dirname "$0")/../../shared/corpus/gdanska}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# make_text DIR REPEATS: the books, each without its closing 26 when repeated.
make_text() {
  local dir=$1 repeats=$2 book name
  mkdir -p "$dir/slownik/dat" "$dir/slownik/wrs"
  for book in "$corpus"/*.txt; do
    name=$(basename "$book")
    if [ "$repeats" = 1 ]; then
      cp "$book" "$dir/$name"
    else
      local one="$work/one"
      head -c -1 "$book" > "$one"
      [ "$(tail -c 1 "$book" | od -An -tu1 | tr -d ' ')" = 26 ] || cp "$book" "$one"
      for _ in $(seq "$repeats"); do cat "$one"; done > "$dir/$name"
    fi
  done
}

# run BUILD PROGRAM DIR KEYS: one run, its screen and status kept in DIR.
run() {
  local status=0
  (cd "$3" && printf '%b' "$4" | "$1/$2" > "$3/screen" 2>&1) || status=$?
  echo "$status" > "$3/status"
}

failed=0
for text in 1 100; do
  make_text "$work/text-$text" "$text"
  for program in ntsearch ntsearch-short; do
    for phrase in Jezus i qqq; do
      for mode in new append; do
        for side in before after; do
          dir="$work/$side"
          rm -rf "$dir"
          cp -r "$work/text-$text" "$dir"
          build=$before
          [ "$side" = after ] && build=$after
          run "$build" "$program" "$dir" "$phrase\rwynik\r\r"
          if [ "$mode" = append ]; then run "$build" "$program" "$dir" "$phrase\rwynik\rt\r"; fi
        done
        same=identical
        for f in slownik/dat/wynik.dat slownik/wrs/wynik.wrs screen status; do
          if [ -e "$work/before/$f" ] || [ -e "$work/after/$f" ]; then
            cmp -s "$work/before/$f" "$work/after/$f" || { same="differs in $f"; failed=1; }
          fi
        done
        printf '%-8s %-15s %-6s %-7s %s\n' "x$text" "$program" "$phrase" "$mode" "$same"
      done
    done
  done
done
exit "$failed"
