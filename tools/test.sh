#!/usr/bin/env bash
# Installs what the build and the tests need, builds, and runs every test:
# once in a normal build (the package among them), once built with
# AddressSanitizer and UndefinedBehaviorSanitizer; then builds the fuzz
# targets with clang and runs each for a short while. After each test run
# one line names the tests skipped and why.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh test

jobs=$(nproc)
# run_tests BUILD_DIR: the tests, then the line of skips; a failed test
# fails the run once the line is out.
run_tests() {
  local build=$1 status=0
  ctest --test-dir "$build" --output-on-failure -j "$jobs" | tee "$build/ctest-output.log" || status=$?
  bash tools/skipped-tests.sh "$build" "$build/ctest-output.log"
  return "$status"
}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNTSEARCH_REQUIRE_ALL_TESTS=ON
cmake --build build -j "$jobs"
run_tests build

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DNTSEARCH_SANITIZE=ON -DNTSEARCH_BENCH=OFF -DNTSEARCH_REQUIRE_ALL_TESTS=ON
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_tests build-sanitize

# Each fuzz target for 20 seconds on a copy of its seeds; an input that
# breaks a target's property fails the run (fuzz/run.sh keeps it).
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DNTSEARCH_FUZZ=ON \
  -DNTSEARCH_TESTS=OFF -DNTSEARCH_BENCH=OFF
cmake --build build-fuzz -j "$jobs"
fuzz/run.sh build-fuzz 20
