#!/usr/bin/env bash
# The README's two commands, as a newcomer pastes them into a fresh copy of
# the sources: the first must install the build's packages, build only the
# programs and the sample, run the first search and leave the shell where it
# was, so that the second (the test command, which CI runs) finds its
# script. With --package, the Install section's command then makes the
# package that its install and remove commands name.
# Usage: readme_commands.sh SOURCE_DIR SCRATCH_DIR [--package]
set -euo pipefail
src=$1
scratch=$2
package=${3:-}
rm -rf "$scratch"
mkdir -p "$scratch/copy"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The same lines as .ci/run takes.
first=$(awk '/^```/{n++; next} n==1{print}' "$src/README.md" | sed -n 1p)
second=$(awk '/^```/{n++; next} n==1{print}' "$src/README.md" | sed -n 2p)
[ "$second" = "bash tools/test.sh" ] || fail "the test command is '$second'"
[[ $first == "(bash tools/install-deps.sh build && "* ]] || fail "the first command does not begin with the build's packages: '$first'"

tar -C "$src" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$scratch/copy" -xf -
cd "$scratch/copy"
# The first command puts the dictionary's package file in the cache in
# HOME: a scratch HOME here, given the file the user has, if any.
mkdir -p "$scratch/home/.cache/ntsearch"
cp "$HOME"/.cache/ntsearch/libmorfologik-stemming2-java_*.deb "$scratch/home/.cache/ntsearch/" 2>/dev/null || true
status=0
printf 'Jezus\rwynik\r\r' | HOME=$scratch/home bash -c "$first"$'\n'"pwd > '$scratch/pwd'" > "$scratch/log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { tail -20 "$scratch/log"; fail "the first command ended with status $status"; }
[ "$(cat "$scratch/pwd")" = "$scratch/copy" ] || fail "the first command left the shell in $(cat "$scratch/pwd")"
[ -f tools/test.sh ] || fail "the second command would not find tools/test.sh"
[ -x build/ntsearch ] && [ -x build/ntsearch-short ] || fail "the programs were not built"
[ -s build/sample/slownik/dat/wynik.dat ] || fail "the first search did not run in build/sample"
grep -q "Slowo to wystepuje w NT [1-9][0-9]* razy" "$scratch/log" || fail "no count on the screen"
# With the dictionary's package file at hand, the sample has its forms index.
if compgen -G "$scratch/home/.cache/ntsearch/libmorfologik-stemming2-java_*.deb" > /dev/null; then
  [ -s build/sample/slownik/formy.txt ] || fail "the sample has no forms index, though the dictionary's package file is there"
fi
built_tests=$(find build -name '*_tests' -type f -o -name '*_bench' -type f | head -3)
[ -z "$built_tests" ] || fail "the first command built more than it needs: $built_tests"
echo "the README's first command works and leaves the shell where it was"

[ "$package" = --package ] || exit 0
# The Install section's lines: the one that makes the package, the file apt installs, the package apt removes.
install=$(awk '/^## /{section=$0} /^```/{if (section == "## Install") n++; next} n==1{print}' "$src/README.md")
make_line=$(grep -e '--target package' <<<"$install") || fail "the Install section makes no package:
$install"
deb_glob=$(sed -n 's|^sudo apt install \(\./build/[^ ]*\.deb\)$|\1|p' <<<"$install")
removed=$(sed -n 's|^sudo apt remove \([a-z0-9.+-]*\)$|\1|p' <<<"$install")
[ -n "$deb_glob" ] && [ -n "$removed" ] || fail "the Install section has no install or no remove command:
$install"
HOME=$scratch/home bash -c "$make_line" > "$scratch/package.log" 2>&1 || { tail -20 "$scratch/package.log"; fail "'$make_line' failed"; }
debs=($deb_glob)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "'$deb_glob' names ${debs[*]}"
[ "$(dpkg-deb -f "${debs[0]}" Package)" = "$removed" ] || fail "the package is $(dpkg-deb -f "${debs[0]}" Package), the remove command names $removed"
echo "the README's Install command makes ${debs[0]}, the package its remove command names"
