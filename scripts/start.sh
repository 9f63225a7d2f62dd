#!/usr/bin/env bash
# Installs what is needed, builds everything and starts the desktop
# application.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [[ -x build/bin/orvane ]]; then
  exec build/bin/orvane "$@"
fi
echo "Everything is built; the desktop application is not built yet."
