#!/usr/bin/env bash
# Installs the Debian packages that a step needs, only those missing:
#   tools/install-deps.sh build   building the three programs and the sample
#   tools/install-deps.sh test    that, and the tests, the fuzz targets and the package
# As root it runs apt-get itself; as another user it runs apt-get through
# sudo when sudo asks for no password; otherwise it prints the one command
# that installs what is missing and exits 1. When nothing is missing it needs
# no root and changes nothing.
# Then it fetches the package file that the build takes the Polish
# dictionary from, into ~/.cache/ntsearch/, unless one is there: apt-get
# download needs no root, only the package lists. As root it first updates
# empty lists; as another user without them it says how to get the file
# and goes on (the build then goes on without the dictionary).
set -euo pipefail

build=(cmake g++ make pkg-config libexpat1-dev libutf8proc-dev)
# The tests (GoogleTest, libvterm for the whole-program tests, groff and man
# for the manual page, locales for the locale tests, strace to make the
# importer's system calls fail), the benchmarks, the fuzz targets (clang and
# its runtime, which holds libFuzzer) and the package (dpkg-dev and file
# work out its dependencies, lintian checks it).
test=(libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev groff-base man-db locales strace
      clang libclang-rt-14-dev dpkg-dev file lintian)

case "${1:-}" in
  build) wanted=("${build[@]}") ;;
  test) wanted=("${build[@]}" "${test[@]}") ;;
  *) echo "usage: $0 build|test" >&2; exit 2 ;;
esac

# The package that holds the dictionary; it is fetched, never installed.
dictionary_package=libmorfologik-stemming2-java
dictionary_cache=$HOME/.cache/ntsearch

# fetch_dictionary: the package file in the cache, unless one is there. A
# failure is said, and the step goes on: the build can do without it.
fetch_dictionary() {
  compgen -G "$dictionary_cache/${dictionary_package}_*.deb" >/dev/null && return 0
  mkdir -p "$dictionary_cache"
  local download=(apt-get download -qq)
  if [ "$(id -u)" -eq 0 ]; then
    # Not through apt's own user, who cannot write to root's home; empty
    # package lists are updated first.
    download+=(-o APT::Sandbox::User=root)
    (cd "$dictionary_cache" && "${download[@]}" "$dictionary_package" 2>/dev/null) \
      || { apt-get update -qq && (cd "$dictionary_cache" && "${download[@]}" "$dictionary_package"); } \
      || { echo "the Polish dictionary's package file could not be fetched; the build goes on without it" >&2; return 0; }
  elif ! (cd "$dictionary_cache" && "${download[@]}" "$dictionary_package"); then
    echo "the Polish dictionary's package file could not be fetched; the build goes on without it." >&2
    echo "where the package lists are empty, run apt-get update as root, then this again;" >&2
    echo "or put a ${dictionary_package}_*.deb from elsewhere in $dictionary_cache" >&2
    return 0
  fi
  echo "fetched the Polish dictionary's package file into $dictionary_cache"
}

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  fetch_dictionary
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
else
  echo "missing Debian packages: ${missing[*]}" >&2
  echo "install them as root, then run this again:" >&2
  echo "apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fetch_dictionary
