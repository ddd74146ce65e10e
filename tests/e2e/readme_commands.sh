#!/usr/bin/env bash
# The README's two commands, as a newcomer pastes them into a fresh copy of
# the sources: the first must build only the programs and the sample, run
# the first search and leave the shell where it was, so that the second
# (the test command, which CI runs) finds its script.
# Usage: readme_commands.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
src=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/copy"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The same lines as .ci/run takes.
first=$(awk '/^```/{n++; next} n==1{print}' "$src/README.md" | sed -n 1p)
second=$(awk '/^```/{n++; next} n==1{print}' "$src/README.md" | sed -n 2p)
[ "$second" = "bash tools/test.sh" ] || fail "the test command is '$second'"

tar -C "$src" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$scratch/copy" -xf -
cd "$scratch/copy"
status=0
printf 'Jezus\rwynik\r\r' | bash -c "$first"$'\n'"pwd > '$scratch/pwd'" > "$scratch/log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { tail -20 "$scratch/log"; fail "the first command ended with status $status"; }
[ "$(cat "$scratch/pwd")" = "$scratch/copy" ] || fail "the first command left the shell in $(cat "$scratch/pwd")"
[ -f tools/test.sh ] || fail "the second command would not find tools/test.sh"
[ -x build/ntsearch ] && [ -x build/ntsearch-short ] || fail "the programs were not built"
[ -s build/sample/slownik/dat/wynik.dat ] || fail "the first search did not run in build/sample"
grep -q "Slowo to wystepuje w NT [1-9][0-9]* razy" "$scratch/log" || fail "no count on the screen"
built_tests=$(find build -name '*_tests' -type f -o -name '*_bench' -type f | head -3)
[ -z "$built_tests" ] || fail "the first command built more than it needs: $built_tests"
echo "the README's first command works and leaves the shell where it was"
