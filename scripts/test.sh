#!/usr/bin/env bash
# Builds everything and runs every test: a warning-free build with the
# system compiler, then a clang build under AddressSanitizer and
# UndefinedBehaviorSanitizer that also runs the fuzz targets briefly.
# Exits non-zero when any stage fails.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
# Clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
status=0

stage() {
  local name=$1
  shift
  local start=$SECONDS
  echo "=== $name"
  "$@"
  local rc=$?
  echo "=== $name: $((SECONDS - start)) s (exit $rc)"
  return $rc
}

stage "set-up" scripts/setup.sh || exit 1

stage "configure (release)" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVREL_WERROR=ON -DTAVREL_BENCH=ON || exit 1
stage "build (release)" cmake --build build -j "$jobs" || exit 1
stage "tests (release)" ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600 || status=1

stage "configure (sanitizers)" env CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DTAVREL_WERROR=ON -DTAVREL_SANITIZE=ON -DTAVREL_FUZZ=ON \
  || exit 1
stage "build (sanitizers)" cmake --build build-san -j "$jobs" || exit 1
stage "tests (sanitizers and fuzzers)" env \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp" \
  ctest --test-dir build-san -j "$jobs" --output-on-failure --timeout 900 -LE oracle || status=1

exit $status
