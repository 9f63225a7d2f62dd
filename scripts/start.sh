#!/usr/bin/env bash
# Installs what the application needs, builds it (in a build folder of its
# own, without the tests and benchmarks, only the runner, the interface and
# the core with their data) and starts it. Without a desktop keyring that
# answers, the application runs on a private session bus with a keyring of
# its own, kept between starts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true

echo "start: installing what the application needs"
scripts/setup.sh app
# Its files are compiled in batches, as in the test command's optimised
# build; the sanitizer build compiles each alone.
configure=(cmake -S . -B build-app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_TESTS=OFF
  -DTAVREL_BENCH=OFF -DTAVREL_UNITY=ON)
# The folder is configured only when it is new, its last configuration did
# not finish, or it was configured with other options than these. Otherwise
# the build configures it again by itself when a CMakeLists.txt or a file
# the configuration read has changed, and a start with nothing to build
# configures nothing.
configured_with="build-app/.tavrel-configured-with"
if [[ ! -f build-app/CMakeCache.txt || ! -f build-app/build.ninja ||
  "$(cat "$configured_with" 2>/dev/null)" != "${configure[*]}" ]]; then
  echo "start: configuring build-app"
  rm -f "$configured_with"
  "${configure[@]}" >/dev/null
  printf '%s\n' "${configure[*]}" >"$configured_with"
fi
echo "start: building the application"
cmake --build build-app --target orvane -j "$(nproc)"

# Whether the session's Secret Service keeps an entry: one is written, read
# back and deleted. An activatable service that never answers counts as none.
secret_service_works() {
  command -v secret-tool >/dev/null || return 1
  local key="tavrel.start_check.$$" value
  value=$(head -c 12 /dev/urandom | base64)
  printf '%s' "$value" | timeout 5 secret-tool store --label="Tavrel start check" \
    service Tavrel-start key "$key" >/dev/null 2>&1 || return 1
  [[ "$(timeout 5 secret-tool lookup service Tavrel-start key "$key" 2>/dev/null)" == "$value" ]] ||
    return 1
  timeout 5 secret-tool clear service Tavrel-start key "$key" >/dev/null 2>&1
}

app="$root/build-app/bin/orvane"
if secret_service_works; then
  echo "start: starting Tavrel"
  exec "$app" "$@"
fi

# The private keyring: its file stays in a folder of its own in the user's
# data folder; the daemon alone sees that folder as its data home, and gets a
# runtime folder of its own so that it never meets a desktop keyring's. A
# keyring without a password is kept in gnome-keyring's plain-text format,
# which opens without a prompt.
keyring_home="${XDG_DATA_HOME:-$HOME/.local/share}/Tavrel/private-keyring"
# Every folder made here, the data folder included, is private to the user.
(umask 077 && mkdir -p "$keyring_home/keyrings")
chmod 0700 "$keyring_home" "$keyring_home/keyrings"
if [[ ! -e "$keyring_home/keyrings/login.keyring" ]]; then
  (
    umask 077
    printf '[keyring]\ndisplay-name=Login\nctime=0\nmtime=0\nlock-on-idle=false\nlock-after=false\n' \
      >"$keyring_home/keyrings/login.keyring"
  )
fi
keyring_runtime=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-keyring.XXXXXX")
trap 'rm -rf "$keyring_runtime"' EXIT
# Without a desktop session there is no runtime folder either; Qt would say
# so on every start. The application gets one of its own (mktemp's 0700).
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  XDG_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-runtime.XXXXXX")
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$keyring_runtime" "$XDG_RUNTIME_DIR"' EXIT
fi
echo "start: no desktop keyring answers; Tavrel uses a keyring of its own in $keyring_home." \
  "It has no password: anyone who can read that folder can read this device's secret." \
  "It is meant for trying the app, not for patients' data."
echo "start: starting Tavrel"
# The session runs in the background so that this script can pass on the
# signals that end it: the application, not the bus, must see them, and it
# then ends as its window's close ends it. The inner shell becomes the
# application, so the process number it writes is the application's.
app_pid_file="$keyring_runtime/app.pid"
KEYRING_HOME="$keyring_home" KEYRING_RUNTIME="$keyring_runtime" APP_PID_FILE="$app_pid_file" \
  dbus-run-session -- sh -c '
  XDG_DATA_HOME="$KEYRING_HOME" XDG_RUNTIME_DIR="$KEYRING_RUNTIME" \
    gnome-keyring-daemon --start --components=secrets >/dev/null 2>&1 || {
    echo "start: the private keyring did not start" >&2
    exit 1
  }
  echo $$ >"$APP_PID_FILE"
  unset KEYRING_HOME KEYRING_RUNTIME APP_PID_FILE
  exec "$@"' tavrel-start "$app" "$@" &
session=$!
# shellcheck disable=SC2317 # called from the traps below
pass_on() {
  if [[ -s "$app_pid_file" ]]; then
    kill -s "$1" "$(cat "$app_pid_file")" 2>/dev/null || true
  else
    kill -s "$1" "$session" 2>/dev/null || true
  fi
}
for signal in TERM INT HUP; do
  # shellcheck disable=SC2064
  trap "pass_on $signal" "$signal"
done
# A signal passed on interrupts the wait; the session's own status comes
# once it has ended. The daemon leaves with the bus when the application
# ends.
status=0
while :; do
  status=0
  wait "$session" || status=$?
  kill -0 "$session" 2>/dev/null || break
done
exit "$status"
