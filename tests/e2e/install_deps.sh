#!/usr/bin/env bash
# tools/install-deps.sh, and tools/test.sh's use of it, with dpkg-query, id,
# sudo, apt-get and cmake replaced by stand-ins on a PATH that holds nothing
# else: which packages count as missing, who installs them, and that without
# root or a sudo that asks no password it stops with the one apt-get line.
# Usage: install_deps.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
src=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/bin"
trap 'rm -rf "$scratch"' EXIT
fail() { printf "FAIL: %b\n" "$*" >&2; exit 1; }
bin=$scratch/bin
log=$scratch/log
for tool in bash grep env dirname true; do ln -s "$(type -P "$tool")" "$bin/$tool"; done

# "PACKAGE STATUS" lines in $scratch/status; a package not named is unknown.
cat > "$bin/dpkg-query" <<STUB
#!$(command -v bash)
line=\$(grep "^\${!#} " "$scratch/status") || { echo "dpkg-query: no packages found matching \${!#}" >&2; exit 1; }
printf '%s' "\${line#* }"
STUB
cat > "$bin/id" <<STUB
#!$(command -v bash)
[ "\$1" = -u ] && echo "\$(<"$scratch/uid")"
STUB
cat > "$bin/apt-get" <<STUB
#!$(command -v bash)
echo "apt-get \$* (DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-})" >> "$log"
STUB
cat > "$bin/cmake" <<STUB
#!$(command -v bash)
echo "cmake \$*" >> "$log"
STUB
# A sudo that asks no password unless $scratch/password exists.
cat > "$scratch/sudo" <<STUB
#!$(command -v bash)
echo "sudo \$*" >> "$log"
[ "\$1" = -n ] || exit 1
shift
[ -e "$scratch/password" ] && { echo "sudo: a password is required" >&2; exit 1; }
exec "\$@"
STUB
chmod +x "$bin/dpkg-query" "$bin/id" "$bin/apt-get" "$bin/cmake" "$scratch/sudo"

build_set="cmake g++ make pkg-config libexpat1-dev libutf8proc-dev"
test_only="libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev groff-base man-db locales strace clang libclang-rt-14-dev dpkg-dev file lintian"

# installed PACKAGE...: these and only these are installed.
installed() { rm -f "$scratch/status"; touch "$scratch/status"; for p in "$@"; do echo "$p install ok installed" >> "$scratch/status"; done; }
# user root|plain|sudo|password: who runs the script, and what sudo does.
user() {
  rm -f "$bin/sudo" "$scratch/password"
  case $1 in
    root) echo 0 > "$scratch/uid" ;;
    plain) echo 1000 > "$scratch/uid" ;;
    sudo) echo 1000 > "$scratch/uid"; ln -s "$scratch/sudo" "$bin/sudo" ;;
    password) echo 1000 > "$scratch/uid"; ln -s "$scratch/sudo" "$bin/sudo"; touch "$scratch/password" ;;
  esac
}
# run COMMAND...: runs it on the stand-ins' PATH; sets status, out (both streams) and calls (the log).
run() {
  rm -f "$log"; touch "$log"
  status=0
  out=$(cd "$src" && PATH=$bin env -u DEBIAN_FRONTEND "$@" 2>&1) || status=$?
  calls=$(cat "$log")
}
deps() { run "$bin/bash" tools/install-deps.sh "$@"; }

# Nothing missing: no root, no sudo, no apt-get, nothing said.
for who in plain password sudo; do
  installed $build_set $test_only; user $who; deps test
  [ "$status" -eq 0 ] && [ -z "$calls" ] && [ -z "$out" ] || fail "as $who with everything installed: status $status, calls '$calls', said '$out'"
done
installed $build_set; user plain; deps build
[ "$status" -eq 0 ] && [ -z "$calls" ] || fail "the build set asks for more than it needs: status $status, calls '$calls', said '$out'"

# Root installs only what is missing, after an update; a package whose files
# are gone (only its configuration left) counts as missing.
installed cmake g++ make pkg-config libutf8proc-dev $test_only
echo "libexpat1-dev deinstall ok config-files" >> "$scratch/status"
user root; deps test
expected="apt-get update -qq (DEBIAN_FRONTEND=)
apt-get install -y -qq libexpat1-dev (DEBIAN_FRONTEND=noninteractive)"
[ "$status" -eq 0 ] && [ "$calls" = "$expected" ] || fail "as root: status $status, calls:\n$calls\nsaid: $out"

# An ordinary user whose sudo asks no password installs through it.
installed $build_set; user sudo; deps test
grep -qx "sudo -n apt-get update -qq" <<<"$calls" && grep -qx "sudo -n env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $test_only" <<<"$calls" \
  || fail "with sudo: status $status, calls:\n$calls"
[ "$status" -eq 0 ] || fail "with sudo: status $status"

# Without root and without a sudo that works: the one apt-get line, status 1, nothing run.
for who in plain password; do
  installed cmake make; user $who; deps build
  [ "$status" -eq 1 ] || fail "as $who with packages missing: status $status"
  [ "$(grep -c 'apt-get' <<<"$out")" -eq 1 ] && grep -qx "apt-get install g++ pkg-config libexpat1-dev libutf8proc-dev" <<<"$out" \
    || fail "as $who the apt-get line is not the one for the missing packages:\n$out"
  ! grep -q '^apt-get' <<<"$calls" || fail "as $who apt-get ran: $calls"
done
# The build set holds no test tool; the test set holds the build set.
# asked: the packages on the apt-get line, with a space each side.
asked() { echo " $(grep '^apt-get install ' <<<"$out" | cut -d' ' -f3-) "; }
installed; user plain; deps build
for p in $test_only; do [[ $(asked) != *" $p "* ]] || fail "the build set installs $p:\n$out"; done
installed; user plain; deps test
for p in $build_set $test_only; do [[ $(asked) == *" $p "* ]] || fail "the test set lacks $p:\n$out"; done

# A set that does not exist is an error, and installs nothing.
installed; user root; deps tests
[ "$status" -eq 2 ] && [ -z "$calls" ] || fail "an unknown set: status $status, calls '$calls'"

# tools/test.sh stops at the line before it configures or builds anything.
installed $build_set; user plain; run "$bin/bash" tools/test.sh
[ "$status" -eq 1 ] && grep -q "^apt-get install libgtest-dev" <<<"$out" || fail "tools/test.sh with packages missing: status $status:\n$out"
[ -z "$calls" ] || fail "tools/test.sh went on: $calls"
echo "install-deps.sh installs what is missing, and only as root or through sudo"
