#!/usr/bin/env bash
# The Debian package as CPack makes it from the build: lintian finds no error
# in it, its version is the changelog's and its dependencies are read off the
# programs; unpacked with dpkg-deb, every program it holds answers --version
# (with the package's version) and --help, has a manual page, and every
# manual page renders with man without a warning.
# Usage: package_check.sh CPACK BUILD_DIR SCRATCH_DIR
set -euo pipefail
cpack=$1
build=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Into the scratch folder, not the build's own build/ntsearch_*.deb.
"$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/out" > "$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log"; echo "FAIL: cpack failed" >&2; exit 1; }
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "ntsearch_${version}_$(dpkg --print-architecture).deb" ] || fail "the package is named $(basename "$deb")"
[ -n "$(dpkg-deb -f "$deb" Depends)" ] || fail "the package depends on nothing: its dependencies were not read off the programs"

# Errors fail; warnings and notes are shown.
lintian --display-info "$deb" > "$scratch/lintian.log" 2>&1 || true
cat "$scratch/lintian.log"
! grep -q '^E: ' "$scratch/lintian.log" || fail "lintian reports errors"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
doc=$root/usr/share/doc/ntsearch
gzip -dc "$doc/changelog.gz" > "$scratch/changelog"
changelog_version=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's last entry is $changelog_version, the package $version"

programs=("$root"/usr/bin/*)
[ -e "${programs[0]}" ] || fail "the package holds no program"
for program in "${programs[@]}"; do
  name=$(basename "$program")
  out=$("$program" --version 2>&1) && [[ $out == *"$version"* ]] || fail "$name --version: '$out'"
  out=$("$program" --help 2>&1) && [[ $out == *"$name"* ]] || fail "$name --help: '$out'"
  [ -e "$root/usr/share/man/man1/$name.1.gz" ] || fail "$name has no manual page"
done

# man's status does not show a failed request: its warnings do.
for page in "$root"/usr/share/man/man1/*; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" > "$scratch/page" 2> "$scratch/warnings" || fail "man failed on $(basename "$page")"
  [ -s "$scratch/page" ] || fail "$(basename "$page") renders as nothing"
  [ ! -s "$scratch/warnings" ] || fail "$(basename "$page"): $(cat "$scratch/warnings")"
done

[ "$failures" -eq 0 ] || exit 1
echo "the package $(basename "$deb") passes lintian, and its programs and manual pages work unpacked"
