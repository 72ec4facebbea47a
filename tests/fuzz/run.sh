#!/usr/bin/env bash
# tests/fuzz/run.sh BUILD_DIR [SECONDS [NAME...]]: runs every fuzz target of
# BUILD_DIR (configured with -DZEL_FUZZ=ON), or the named ones (fuzz_NAME),
# on its seed corpus for SECONDS (default 20), all at once. New inputs go to BUILD_DIR/fuzz/<name>/work,
# crashing ones to BUILD_DIR/fuzz/<name>/; the seeds stay as they are.
# Fails when any target fails, with the end of its log.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$1
seconds=${2:-20}
shift $(( $# < 2 ? $# : 2 ))
out="$build/fuzz"
corpus=tests/fuzz/corpus
targets=()
for exe in "$build"/tests/fuzz/fuzz_*; do
  if [ -f "$exe" ] && [ -x "$exe" ]; then targets+=("$exe"); fi
done
if [ $# -gt 0 ]; then
  targets=()
  for name in "$@"; do targets+=("$build/tests/fuzz/fuzz_$name"); done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $build/tests/fuzz" >&2
  exit 1
fi
for exe in "${targets[@]}"; do
  if [ ! -x "$exe" ]; then
    echo "no fuzz target $exe" >&2
    exit 1
  fi
done
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
names=() pids=()
for exe in "${targets[@]}"; do
  name=$(basename "$exe"); name=${name#fuzz_}
  mkdir -p "$out/$name/work" "$corpus/$name"
  # A hang counts as a failure after 10 s; memory is limited so that
  # targets running side by side cannot starve each other.
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/$name/" "$out/$name/work" "$corpus/$name" >"$out/$name.log" 2>&1 &
  names+=("$name") pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: ok ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$out/${names[$i]}.log" | grep -o '[0-9]*$') runs)"
  else
    failed=1
    echo "fuzz ${names[$i]}: FAILED (log: $out/${names[$i]}.log)" >&2
    tail -n 40 "$out/${names[$i]}.log" >&2
  fi
done
exit $failed
