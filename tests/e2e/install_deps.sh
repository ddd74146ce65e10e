#!/usr/bin/env bash
# tools/install-deps.sh, and tools/test.sh's use of it, with dpkg-query, id,
# sudo, apt-get and cmake replaced by stand-ins on a PATH that holds nothing
# else: which packages count as missing, who installs them, and that without
# root or a sudo that asks no password it stops with the one apt-get line;
# then the dictionary's package file fetched into the cache in HOME, once,
# with the package lists updated first where root can and they are empty.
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
for tool in bash grep env dirname true mkdir; do ln -s "$(type -P "$tool")" "$bin/$tool"; done
home=$scratch/home
cache=$home/.cache/ntsearch
deb=libmorfologik-stemming2-java_2.1.6-2_all.deb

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
# Package lists exist once $scratch/lists does; an update makes them unless
# $scratch/offline exists. A download needs them, and writes to the folder
# it runs in.
cat > "$bin/apt-get" <<STUB
#!$(command -v bash)
echo "apt-get \$* (DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-})" >> "$log"
case "\$1" in
  update) [ -e "$scratch/offline" ] || : > "$scratch/lists" ;;
  download) [ -e "$scratch/lists" ] || { echo "E: Unable to locate package \${!#}" >&2; exit 100; }
            : > "\${!#}_2.1.6-2_all.deb" ;;
esac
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
# cached yes|no: whether the dictionary's package file is already in the
# cache; lists yes|no|offline: the package lists, and whether an update
# could fetch them.
cached() { rm -rf "$home"; mkdir -p "$home"; [ "$1" = no ] || { mkdir -p "$cache"; : > "$cache/$deb"; }; }
lists() { rm -f "$scratch/lists" "$scratch/offline"; case $1 in yes) : > "$scratch/lists" ;; offline) : > "$scratch/offline" ;; esac; }
cached yes; lists yes
# run COMMAND...: runs it on the stand-ins' PATH; sets status, out (both streams) and calls (the log).
run() {
  rm -f "$log"; touch "$log"
  status=0
  out=$(cd "$src" && PATH=$bin HOME=$home env -u DEBIAN_FRONTEND "$@" 2>&1) || status=$?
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

# The dictionary's package file: fetched by whoever runs the script, into
# the cache, once; nothing else is installed for it.
download="apt-get download -qq libmorfologik-stemming2-java (DEBIAN_FRONTEND=)"
as_root="apt-get download -qq -o APT::Sandbox::User=root libmorfologik-stemming2-java (DEBIAN_FRONTEND=)"
for who in plain root; do
  installed $build_set; user $who; cached no; lists yes; deps build
  expected=$download
  [ $who = root ] && expected=$as_root
  [ "$status" -eq 0 ] && [ "$calls" = "$expected" ] && [ -e "$cache/$deb" ] \
    || fail "as $who with the cache empty: status $status, calls:\n$calls\nsaid: $out"
  [ "$out" = "fetched the Polish dictionary's package file into $cache" ] || fail "as $who the fetch said: $out"
  deps build
  [ "$status" -eq 0 ] && [ -z "$calls" ] && [ -z "$out" ] || fail "as $who with the file in the cache: calls '$calls', said '$out'"
done
installed $build_set $test_only; user sudo; cached no; lists yes; deps test
[ "$status" -eq 0 ] && [ "$calls" = "$download" ] && [ -e "$cache/$deb" ] || fail "with sudo: calls:\n$calls"

# Empty package lists: root updates them and fetches again; an ordinary
# user is told how to get the file, and the step goes on.
installed $build_set; user root; cached no; lists no; deps build
expected="$as_root
apt-get update -qq (DEBIAN_FRONTEND=)
$as_root"
[ "$status" -eq 0 ] && [ "$calls" = "$expected" ] && [ -e "$cache/$deb" ] \
  || fail "as root with empty lists: status $status, calls:\n$calls\nsaid: $out"
installed $build_set; user plain; cached no; lists no; deps build
[ "$status" -eq 0 ] && [ "$calls" = "$download" ] && [ ! -e "$cache/$deb" ] \
  || fail "as a user with empty lists: status $status, calls:\n$calls"
grep -q "run apt-get update as root, then this again" <<<"$out" && grep -q "the build goes on without it" <<<"$out" \
  || fail "as a user with empty lists, said: $out"
installed $build_set; user root; cached no; lists offline; deps build
[ "$status" -eq 0 ] && [ ! -e "$cache/$deb" ] && grep -q "could not be fetched; the build goes on without it" <<<"$out" \
  || fail "as root unable to fetch: status $status, said: $out"
# Root installing what is missing updates the lists once, for both.
installed cmake g++ make pkg-config libutf8proc-dev; user root; cached no; lists no; deps build
expected="apt-get update -qq (DEBIAN_FRONTEND=)
apt-get install -y -qq libexpat1-dev (DEBIAN_FRONTEND=noninteractive)
$as_root"
[ "$status" -eq 0 ] && [ "$calls" = "$expected" ] || fail "as root installing and fetching: calls:\n$calls"
cached yes; lists yes

# tools/test.sh stops at the line before it configures or builds anything.
installed $build_set; user plain; run "$bin/bash" tools/test.sh
[ "$status" -eq 1 ] && grep -q "^apt-get install libgtest-dev" <<<"$out" || fail "tools/test.sh with packages missing: status $status:\n$out"
[ -z "$calls" ] || fail "tools/test.sh went on: $calls"
echo "install-deps.sh installs what is missing, only as root or through sudo, and fetches the dictionary's package file once"
