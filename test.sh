#!/usr/bin/env bash
# Installs what is missing, builds and runs every test offscreen. In CI
# (CI=true) the tests also run once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-asan/, and the fuzz targets are built
# with clang in build-fuzz/ and each run for 20 s on its corpus (also with
# ZEL_FUZZ_RUN=1).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc 2>/dev/null || echo 4)
scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs"
if [ "${CI:-}" = "true" ] || [ "${ZEL_SANITIZE:-}" = "1" ]; then
  scripts/build.sh build-asan -DZEL_SANITIZE=ON -DZEL_BUILD_BENCH=OFF
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
fi
if [ "${CI:-}" = "true" ] || [ "${ZEL_FUZZ_RUN:-}" = "1" ]; then
  fuzz_start=$(date +%s)
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DZEL_FUZZ=ON \
    -DZEL_BUILD_TESTS=OFF -DZEL_BUILD_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs" --target zel_fuzz
  tests/fuzz/run.sh build-fuzz 20
  echo "fuzz stage: $(( $(date +%s) - fuzz_start )) s"
fi
