#!/usr/bin/env bash
# Installs what the build needs on a Debian 12 machine: with "app", what
# builds and runs the application (the packages of scripts/packages.txt and
# the interface's npm icon font); without, the tests' part as well (the
# packages of scripts/test-packages.txt and the npm test oracles). Quick when
# all is already there.
#   setup.sh [app]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
part=${1:-all}
case "$part" in
  app) lists=("$root/scripts/packages.txt") ;;
  all) lists=("$root/scripts/packages.txt" "$root/scripts/test-packages.txt") ;;
  *)
    echo "usage: setup.sh [app]" >&2
    exit 2
    ;;
esac

mapfile -t packages < <(cat "${lists[@]}" | grep -v '^\s*#' | grep -v '^\s*$')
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

# An npm folder's packages, reinstalled only when its lock file changed.
npm_install() {
  local folder=$1 what=$2
  local stamp="$folder/node_modules/.tavrel-lock.sha256"
  local want
  want=$(sha256sum "$folder/package-lock.json" | cut -d' ' -f1)
  if [[ ! -f "$stamp" || "$(cat "$stamp")" != "$want" ]]; then
    echo "setup: installing $what"
    (cd "$folder" && npm ci --no-audit --no-fund --loglevel=error)
    echo "$want" >"$stamp"
  fi
}
npm_install "$root/apps/client/design_system/icons" "the interface's icon font"
if [[ "$part" == all ]]; then
  npm_install "$root/tests/oracles" "the npm test oracles"
fi
