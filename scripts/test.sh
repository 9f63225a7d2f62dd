#!/usr/bin/env bash
# Builds everything and runs every test: a warning-free optimised build with
# the system compiler, then a clang build under AddressSanitizer and
# UndefinedBehaviorSanitizer that also runs the fuzz targets briefly.
# Each stage prints its wall and CPU time; exits non-zero when any stage
# fails.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
# Clones in other folders share the compiler cache, when there is one; the
# gathered tests' precompiled headers are cached too.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
status=0
started=$SECONDS

stage() {
  local name=$1
  shift
  echo "=== $name"
  local TIMEFORMAT="=== $name: %0R s wall, %0U s user, %0S s system"
  local rc
  time {
    "$@"
    rc=$?
  }
  echo "=== $name: exit $rc"
  return $rc
}

stage "set-up" scripts/setup.sh || exit 1
# faketime's wrapper keeps a semaphore and a shared memory segment per
# process in /dev/shm, and cannot start when a killed process left one under
# its own number: those of processes no longer running are removed.
for entry in /dev/shm/faketime_shm_* /dev/shm/sem.faketime_sem_*; do
  [ -e "$entry" ] || continue
  [ -d "/proc/${entry##*_}" ] || rm -f "$entry"
done
# The include lines against the layers of the code and each library's
# prefix, before anything is compiled: a file that breaks either fails the
# run, which still builds and tests the rest.
stage "include checks" python3 scripts/check_includes.py || status=1
stage "configure (application, as scripts/start.sh)" cmake -S . -B build-app -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_TESTS=OFF -DTAVREL_BENCH=OFF -DTAVREL_UNITY=ON \
  || exit 1

# The optimised build of the tests: the libraries as they ship (-O2), without
# debug sections, which the stripped test executables would drop anyway.
# The files of its libraries and tests are compiled in batches; the sanitizer
# build compiles each on its own, so that a file that misses an include
# still fails somewhere.
stage "configure (release)" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DTAVREL_WERROR=ON -DTAVREL_BENCH=ON -DTAVREL_UNITY=ON || exit 1
stage "build (release)" cmake --build build -j "$jobs" || exit 1
# The sanitizer build is configured now and built beside the optimised
# tests, at the lowest priority: those tests wait on windows, processes and
# sockets for about a third of their time, and the build takes the idle
# cores without taking them from a test. Its output follows the tests'.
# It runs the optimised build's CCAM snapshot tool rather than building an
# uninstrumented one of its own.
stage "configure (sanitizers)" env CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DTAVREL_WERROR=ON -DTAVREL_SANITIZE=ON -DTAVREL_FUZZ=ON \
  "-DTAVREL_CCAM_SNAPSHOT_TOOL=$root/build/apps/ccam/ccam_snapshot_tool" \
  || exit 1
# The cases that failed, named again at the end: the stages' own output
# is long, and a failure early in it would otherwise be far from the end.
summary() {
  local folder
  for folder in build build-san; do
    local failed="$folder/Testing/Temporary/LastTestsFailed.log"
    if [ -s "$failed" ]; then
      echo "=== failed cases ($folder):"
      cat "$failed"
    fi
  done
}
san_log=$(mktemp)
stage "build (sanitizers, beside the optimised tests)" \
  nice -n 19 cmake --build build-san -j "$jobs" >"$san_log" 2>&1 &
san_build=$!

# The frame comparisons (label screenshot), the journeys (label journey)
# and the npm oracles run in the release build only: the frames are the
# same pictures, the journeys drive the delivered window as a user does,
# and the oracles check formats, not memory.
rm -f build/Testing/Temporary/LastTestsFailed.log build-san/Testing/Temporary/LastTestsFailed.log
stage "tests (release)" ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600 || status=1

wait "$san_build"
san_status=$?
cat "$san_log"
rm -f "$san_log"
if [ "$san_status" -ne 0 ]; then
  summary
  echo "=== total: $((SECONDS - started)) s (exit 1)"
  exit 1
fi
stage "tests (sanitizers and fuzzers)" env \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp" \
  ctest --test-dir build-san -j "$jobs" --output-on-failure --timeout 900 -LE 'oracle|screenshot|journey' \
  || status=1

summary
echo "=== total: $((SECONDS - started)) s (exit $status)"
exit $status
