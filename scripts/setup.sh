#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine: the
# packages of scripts/packages.txt and the npm test oracles. Quick when all is
# already there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

mapfile -t packages < <(grep -v '^\s*#' "$root/scripts/packages.txt" | grep -v '^\s*$')
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
# Node.js may come from outside Debian's archive; only a machine without it
# gets Debian's.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The npm oracles: reinstalled only when the lock file changed.
oracles="$root/tests/oracles"
stamp="$oracles/node_modules/.tavrel-lock.sha256"
want=$(sha256sum "$oracles/package-lock.json" | cut -d' ' -f1)
if [[ ! -f "$stamp" || "$(cat "$stamp")" != "$want" ]]; then
  echo "setup: installing the npm test oracles"
  (cd "$oracles" && npm ci --no-audit --no-fund --loglevel=error)
  echo "$want" >"$stamp"
fi
