#!/usr/bin/env bash
# Whole runs of both programs over a large data directory: every book's text
# (its closing 26 removed) repeated 100 times, about 88 MB, with the keys
# given on a pipe. Reports wall time, peak memory and the count shown, next
# to a plain grep over the same files.
#
# Usage: bench/whole_run.sh [BUILD_DIR] [CORPUS_DIR]
#   BUILD_DIR   holds ntsearch and ntsearch-short (default: build)
#   CORPUS_DIR  the 27 book files (default: ../shared/corpus/gdanska next to the project)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
corpus=$(cd "${2:-$root/../shared/corpus/gdanska}" && pwd)
repeats=100
phrase=Jezus

source "$root/bench/book_names.sh"

data=$(mktemp -d "${TMPDIR:-/tmp}/ntsearch-run-XXXXXX")
trap 'rm -rf "$data"' EXIT

for name in "${books[@]}"; do
    src="$corpus/$name.txt"
    [ -f "$src" ] || { echo "missing $src" >&2; exit 1; }
    once="$data/$name.once"
    if [ "$(tail -c 1 "$src" | od -An -tu1 | tr -d ' ')" = 26 ]; then
        head -c -1 "$src" > "$once"
    else
        cp "$src" "$once"
    fi
    for ((i = 0; i < repeats; i++)); do cat "$once"; done > "$data/$name.txt"
    rm "$once"
done
mkdir -p "$data/slownik/dat" "$data/slownik/wrs"
bytes=$(cat "$data"/*.txt | wc -c)
echo "data: $bytes bytes in ${#books[@]} books ($repeats copies each)"

# Runs "$@" in the data directory with stdin from $keys, stdout to $out;
# prints elapsed seconds and peak resident kilobytes.
measure() {
    local out=$1
    shift
    if [ -x /usr/bin/time ]; then
        (cd "$data" && printf "$keys" | /usr/bin/time -f '%e %M' -o "$data/.time" "$@" > "$out" 2>/dev/null) || true
        cat "$data/.time" | tail -1
    elif command -v python3 > /dev/null; then
        (cd "$data" && printf "$keys" | python3 -c '
import resource, subprocess, sys, time
t = time.monotonic()
with open(sys.argv[1], "wb") as out:
    subprocess.run(sys.argv[2:], stdout=out, stderr=subprocess.DEVNULL)
r = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.2f %d" % (time.monotonic() - t, r.ru_maxrss))' "$out" "$@")
    else
        echo "? ?"
    fi
}

printf '%-16s %10s %12s %14s %s\n' program seconds "peak KiB" MB/s count
keys="$phrase\\rwynik\\r\\r"
for program in ntsearch-short ntsearch; do
    exe="$build/$program"
    if [ ! -x "$exe" ]; then
        echo "$program: not built in $build" >&2
        continue
    fi
    rm -f "$data/slownik/dat/wynik.dat" "$data/slownik/wrs/wynik.wrs"
    read -r seconds peak < <(measure "$data/.screen" "$exe")
    count=$(grep -a -o 'wystepuje w NT [0-9]* razy' "$data/.screen" | grep -o '[0-9]*' || echo '?')
    rate=$(awk -v b="$bytes" -v s="$seconds" 'BEGIN { if (s > 0) printf "%.0f", b / s / 1e6; else print "-" }')
    printf '%-16s %10s %12s %14s %s\n' "$program" "$seconds" "$peak" "$rate" "$count"
done

keys=""
read -r seconds peak < <(measure "$data/.grep" sh -c "grep -o -F $phrase *.txt | wc -l")
rate=$(awk -v b="$bytes" -v s="$seconds" 'BEGIN { if (s > 0) printf "%.0f", b / s / 1e6; else print "-" }')
printf '%-16s %10s %12s %14s %s\n' "grep -o -F" "$seconds" "$peak" "$rate" "$(tr -d ' ' < "$data/.grep")"
