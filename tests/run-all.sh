#!/usr/bin/env bash
# Builds and runs every test: first the ordinary build in build/, then the
# same tests built with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DZB_SANITIZE=ON -DZB_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
cmake --build build-sanitize
# Leak checking needs ptrace, which some CI containers refuse.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
