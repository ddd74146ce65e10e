#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build at once, each for the given number
# of seconds on a copy of its seeds in a temporary directory (the tree stays
# clean), with fuzz/<target>.dict if there is one, and fails when any target
# finds an input that breaks its property.
# Usage: fuzz/run.sh BUILD_DIR SECONDS [more libFuzzer flags]
# Each target's log is kept as BUILD_DIR/fuzz-logs/<target>.log; the input
# that broke a target is kept under BUILD_DIR/fuzz-findings/<target>/.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")" && pwd)"
build_dir="$(cd "$1" && pwd)"
seconds="$2"
shift 2

work="$(mktemp -d "${TMPDIR:-/tmp}/ntsearch-fuzz-XXXXXX")"
trap 'rm -rf "$work"' EXIT

targets=()
for seeds in "$source_dir"/corpus/*/; do
  targets+=("$(basename "$seeds")")
done

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t/corpus"
  cp "$source_dir/corpus/$t"/* "$work/$t/corpus/"
  dict=()
  [ -f "$source_dir/$t.dict" ] && dict=(-dict="$source_dir/$t.dict")
  # A slow input (-timeout) or a runaway allocation counts as a failure too.
  ( cd "$work/$t" && "$build_dir/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$work/$t/" "${dict[@]}" "$@" corpus >log 2>&1 ) &
  pids+=($!)
done

mkdir -p "$build_dir/fuzz-logs"
failed=0
passed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  status=0
  wait "${pids[$i]}" || status=$?
  cp "$work/$t/log" "$build_dir/fuzz-logs/$t.log"
  if [ "$status" -eq 0 ]; then
    # The last progress line: executions so far ("#N"), coverage (cov:, ft:).
    echo "fuzz $t: $(grep -E '^#[0-9]+.*cov:' "$work/$t/log" | tail -1)"
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    keep="$build_dir/fuzz-findings/$t"
    mkdir -p "$keep"
    find "$work/$t" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) \
      -exec cp {} "$keep/" \;
    echo "fuzz $t FAILED; its input is in $keep, its log in $build_dir/fuzz-logs/$t.log:"
    grep -E 'property broken|ERROR|SUMMARY|Test unit written' "$work/$t/log" | head -20 || tail -20 "$work/$t/log"
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
