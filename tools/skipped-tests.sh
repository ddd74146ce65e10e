#!/usr/bin/env bash
# One line naming the tests that a ctest run skipped, counted by the reason
# each gave, e.g. "build: 22 tests skipped: ../shared/corpus/gdanska not found".
# The tests that need the real text are skipped when it is absent, and so
# are those that need the Polish dictionary when the build has none; under
# CI=true (CI always has both) either is a failure: status 1.
# Usage: tools/skipped-tests.sh BUILD_DIR CTEST_OUTPUT
# CTEST_OUTPUT is what ctest printed (its list of the tests that did not
# run); the reasons are read from the run's log in BUILD_DIR.
set -euo pipefail
build=$1
output=$2
corpus=$(sed -n 's/^NTSEARCH_CORPUS_DIR:PATH=//p' "$build/CMakeCache.txt")
# The reason tests/support/dictionary.h gives.
dictionary_reason="the Polish dictionary is not built: run tools/install-deps.sh build"

# "COUNT<tab>REASON" for each reason, the most frequent first. A GoogleTest
# skip prints "FILE:LINE: Skipped" and its message on the next line.
counts=$(awk '
  FNR == NR {
    if (/^The following tests did not run:$/) { listing = 1; next }
    if (listing && / \(Skipped\)$/) {
      name = $0
      sub(/^[ \t]*[0-9]+ - /, "", name)
      sub(/ \(Skipped\)$/, "", name)
      skipped[name] = 1
      next
    }
    listing = 0
    next
  }
  /^[0-9]+\/[0-9]+ Testing: / { name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name); next }
  reasonNext { reasonNext = 0; reason[name] = $0; next }
  /: Skipped$/ { reasonNext = 1 }
  END {
    for (name in skipped) count[(name in reason) ? reason[name] : "no reason given"]++
    for (r in count) printf "%d\t%s\n", count[r], r
  }' "$output" "$build/Testing/Temporary/LastTest.log" | sort -t $'\t' -k1,1nr -k2)

if [ -z "$counts" ]; then
  echo "$(basename "$build"): no test skipped"
  exit 0
fi
line=""
corpus_missing=false
dictionary_missing=false
while IFS=$'\t' read -r count reason; do
  [ "$reason" = "$corpus not found" ] && corpus_missing=true
  [ "$reason" = "$dictionary_reason" ] && dictionary_missing=true
  tests="tests"
  [ "$count" -eq 1 ] && tests="test"
  line+="${line:+; }$count $tests skipped: ${reason//"$PWD/"/}"
done <<<"$counts"
echo "$(basename "$build"): $line"
if [ "${CI:-}" = true ]; then
  $corpus_missing && echo "the real text is missing, which CI always has beside the project" >&2
  $dictionary_missing && echo "the Polish dictionary is missing, which CI always builds" >&2
  if $corpus_missing || $dictionary_missing; then exit 1; fi
fi
