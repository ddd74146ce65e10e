#!/usr/bin/env bash
# The built manual pages as man shows them in an ASCII locale (LANG unset
# or C) and in C.UTF-8: no warning, the Polish letters read in each (their
# ASCII stand-ins, or the letters themselves), and the date in the footer is
# that of the changelog's top entry.
# Usage: manual_check.sh MAN_BUILD_DIR CHANGELOG
# Exits 77 (a skip) when man is missing.
set -euo pipefail
pages=$1
changelog=$2
if ! command -v man > /dev/null; then
  echo "manual_check.sh: Skipped"
  echo "man not found (man-db, groff-base)"
  exit 77
fi
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

date=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$changelog" | head -n 1)" +%F)

# check PAGE LOCALE TEXT...: the page renders in the locale with nothing on
# standard error, its date in the footer and each TEXT on it.
check() {
  local page=$1 locale=$2
  shift 2
  local name
  name="$(basename "$page") under ${locale:-no LANG}"
  local setting=()
  [ -n "$locale" ] && setting=("LANG=$locale")
  # man's status does not show a failed request: its warnings do.
  env -i PATH="$PATH" MANWIDTH=80 "${setting[@]}" man --warnings -l "$page" > "$scratch/page" 2> "$scratch/warnings" \
    || fail "man failed on $name"
  [ ! -s "$scratch/warnings" ] || fail "$name: $(cat "$scratch/warnings")"
  grep -q "^ *ntsearch [0-9.]* *$date " "$scratch/page" || fail "$name: no footer dated $date: $(tail -n 1 "$scratch/page")"
  local text
  for text in "$@"; do
    grep -qF -- "$text" "$scratch/page" || fail "$name does not show '$text'"
  done
}

# The table of the letters typed with Ctrl and Alt: the first row, the
# stroke and the two letters that differ only by their sign.
for locale in "" C; do
  check "$pages/ntsearch.1.gz" "$locale" "A,       Ctrl+A   a," "L/       Ctrl+L   l/" \
    "Z'       Ctrl+Z   z'" "Z.       Ctrl+X   z." "types the letter C'."
  check "$pages/ntsearch-import.1.gz" "$locale" "Gdansk Bible"
done
check "$pages/ntsearch.1.gz" C.UTF-8 "Ą        Ctrl+A   ą" "Ż        Ctrl+X   ż" "types the letter Ć."
check "$pages/ntsearch-import.1.gz" C.UTF-8 "Gdańsk Bible"

[ "$failures" -eq 0 ] || exit 1
echo "the manual pages render without a warning in an ASCII locale and in C.UTF-8"
