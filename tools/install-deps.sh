#!/usr/bin/env bash
# Installs the Debian packages that a step needs, only those missing:
#   tools/install-deps.sh build   building the three programs and the sample
#   tools/install-deps.sh test    that, and the tests, the fuzz targets and the package
# As root it runs apt-get itself; as another user it runs apt-get through
# sudo when sudo asks for no password; otherwise it prints the one command
# that installs what is missing and exits 1. When nothing is missing it needs
# no root and changes nothing.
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

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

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
