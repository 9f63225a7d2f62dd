#!/usr/bin/env bash
# Installs what is needed, builds the desktop application (in a build folder
# of its own, without the tests and benchmarks) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
scripts/setup.sh
cmake -S . -B build-app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_TESTS=OFF \
  -DTAVREL_BENCH=OFF >/dev/null
cmake --build build-app -j "$(nproc)"
exec build-app/bin/orvane "$@"
