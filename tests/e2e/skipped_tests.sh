#!/usr/bin/env bash
# tools/skipped-tests.sh on a ctest run's output and log laid out as ctest
# writes them: the skipped tests counted by reason, the corpus's path shown
# from the project, and a missing corpus or dictionary failing only under
# CI=true.
# Usage: skipped_tests.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
src=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/project/build/Testing/Temporary"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
project=$scratch/project
build=$project/build
corpus=$project/../shared/corpus/gdanska
echo "NTSEARCH_CORPUS_DIR:PATH=$corpus" > "$build/CMakeCache.txt"

# test NUMBER NAME OUTCOME [REASON]: one test's block in the log; OUTCOME
# passed, or skipped (with GoogleTest's "Skipped" line and REASON, if given).
test_block() {
  local number=$1 name=$2 outcome=$3
  {
    echo "$number/9 Testing: $name"
    echo "$number/9 Test: $name"
    echo "Output:"
    echo "----------------------------------------------------------"
    echo "[ RUN      ] ${name%% *}"
    if [ "$outcome" = skipped ]; then
      [ $# -lt 4 ] || { echo "/src/tests/x_test.cpp:12: Skipped"; echo "$4"; }
      echo "[  SKIPPED ] ${name%% *} (0 ms)"
    else
      echo "[       OK ] ${name%% *} (0 ms)"
    fi
    echo "<end of output>"
    echo "----------------------------------------------------------"
    [ "$outcome" = skipped ] && echo "Test Pass Reason:" && echo "Skip regular expression found in output." || echo "Test Passed."
    echo
  } >> "$build/Testing/Temporary/LastTest.log"
  [ "$outcome" = skipped ] && printf '\t%3d - %s (Skipped)\n' "$number" "$name" >> "$scratch/skips" || true
}
# report: runs the script in the project as test.sh does; sets status and out.
report() {
  { echo "100% tests passed, 0 tests failed out of 9"; echo
    if [ -s "$scratch/skips" ]; then echo "The following tests did not run:"; cat "$scratch/skips"; fi
    echo; echo "Total Test time (real) =   1.00 sec"; } > "$scratch/output"
  status=0
  out=$(cd "$project" && bash "$src/tools/skipped-tests.sh" build "$scratch/output" 2>&1) || status=$?
}
fresh() { rm -f "$build/Testing/Temporary/LastTest.log" "$scratch/skips"; }

fresh
test_block 1 A.Passes passed
report
[ "$status" -eq 0 ] && [ "$out" = "build: no test skipped" ] || fail "no skip: status $status, '$out'"

fresh
test_block 1 Corpus.One skipped "$corpus not found"
test_block 2 A.Passes passed
test_block 3 "Param/Corpus.Two/Short  # GetParam() = 4-byte object <01-00 00-00>" skipped "$corpus not found"
test_block 4 Files.NoFull skipped "no /dev/full"
test_block 5 Other.Silent skipped
test_block 6 Corpus.Three skipped "$corpus not found"
for n in 7 8 9; do test_block $n Files.NoFull$n skipped "no /dev/full"; done
expected="build: 4 tests skipped: no /dev/full; 3 tests skipped: ../shared/corpus/gdanska not found; 1 test skipped: no reason given"
for ci in "" false; do
  CI=$ci report
  [ "$status" -eq 0 ] && [ "$out" = "$expected" ] || fail "CI='$ci': status $status, '$out'"
done
CI=true report
[ "$status" -eq 1 ] && [ "$(head -1 <<<"$out")" = "$expected" ] || fail "CI=true with the corpus missing: status $status, '$out'"

# A build without the Polish dictionary fails under CI=true too, by the
# reason its tests give.
dictionary=$(sed -n 's/^ *return "\(the Polish dictionary[^"]*\)";$/\1/p' "$src/tests/support/dictionary.h")
[ -n "$dictionary" ] || fail "no reason found in tests/support/dictionary.h"
fresh
test_block 1 Forms.One skipped "$dictionary"
test_block 2 A.Passes passed
test_block 3 Forms.Two skipped "$dictionary"
expected="build: 2 tests skipped: $dictionary"
CI=false report
[ "$status" -eq 0 ] && [ "$out" = "$expected" ] || fail "CI=false without the dictionary: status $status, '$out'"
CI=true report
[ "$status" -eq 1 ] && [ "$(head -1 <<<"$out")" = "$expected" ] || fail "CI=true without the dictionary: status $status, '$out'"

# Skips for other reasons are only listed, in CI too.
fresh
test_block 1 Files.NoFull skipped "no /dev/full"
test_block 2 A.Passes passed
CI=true report
[ "$status" -eq 0 ] && [ "$out" = "build: 1 test skipped: no /dev/full" ] || fail "CI=true, another skip: status $status, '$out'"
echo "the skipped tests are named by reason, and a missing corpus or dictionary fails under CI=true"
