#!/usr/bin/env bash
# Runs one test program in a throw-away home: HOME and every XDG folder point into a new
# temporary folder, proxies are cleared, and with --display the program gets an Xvfb of its
# own (1280 x 1024, 24-bit, 96 dpi, no window manager). Everything is removed afterwards.
#   run-isolated.sh [--display] -- program [args...]
set -euo pipefail

want_display=0
while (($#)); do
  case "$1" in
    --display) want_display=1; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brivane-test.XXXXXX")
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -p "$scratch"/{home,config,data,cache,state,runtime}
chmod 700 "$scratch/runtime"
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache" XDG_STATE_HOME="$scratch/state"
export XDG_RUNTIME_DIR="$scratch/runtime"
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
unset WAYLAND_DISPLAY GDK_BACKEND DBUS_SESSION_BUS_ADDRESS
export NO_AT_BRIDGE=1 GTK_A11Y=none

if ((want_display)); then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
    >"$scratch/xvfb.log" 2>&1 3>"$scratch/display" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
  done
  [ -s "$scratch/display" ] || { echo "Xvfb did not start:"; cat "$scratch/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -n1 "$scratch/display")"
fi

export BRIVANE_TEST_SCRATCH="$scratch"
set +e
"$@"
status=$?
exit $status
