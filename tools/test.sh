#!/usr/bin/env bash
# Installs what the build and the tests need, builds, and runs every test:
# once in a normal build, once built with AddressSanitizer and UndefinedBehaviorSanitizer;
# then builds the fuzz targets with clang and runs each for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev tmux
          clang libclang-rt-14-dev libfuzzer-14-dev groff-base locales)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNTSEARCH_REQUIRE_ALL_TESTS=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DNTSEARCH_SANITIZE=ON -DNTSEARCH_BENCH=OFF -DNTSEARCH_REQUIRE_ALL_TESTS=ON
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# Each fuzz target for 20 seconds on a copy of its seeds; an input that
# breaks a target's property fails the run (fuzz/run.sh keeps it).
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DNTSEARCH_FUZZ=ON \
  -DNTSEARCH_TESTS=OFF -DNTSEARCH_BENCH=OFF
cmake --build build-fuzz -j "$jobs"
fuzz/run.sh build-fuzz 20
