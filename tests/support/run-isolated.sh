#!/usr/bin/env bash
# Runs a test script or tool (the end-to-end tests, the benchmark runs, the desktop file checks)
# in a throw-away home: HOME and every XDG folder point into a new temporary folder, named in
# BRIVANE_TEST_SCRATCH, proxies and the desktop session's bus and Wayland display are cleared,
# GTK's own input method is chosen, and with --display the program gets an Xvfb of its own
# (with-xvfb.sh; --screen gives its size). Everything is removed afterwards. The C++ test
# programs make their own home and need only with-xvfb.sh.
#   run-isolated.sh [--display | --screen WIDTHxHEIGHT] -- program [args...]
set -euo pipefail

want_display=0
screen=()
while (($#)); do
  case "$1" in
    --display) want_display=1; shift ;;
    --screen) want_display=1; screen=(--screen "$2"); shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brivane-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 143' TERM INT HUP

mkdir -p "$scratch"/{home,config,data,cache,state,runtime}
chmod 700 "$scratch/runtime"
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache" XDG_STATE_HOME="$scratch/state"
export XDG_RUNTIME_DIR="$scratch/runtime"
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
unset WAYLAND_DISPLAY GDK_BACKEND DBUS_SESSION_BUS_ADDRESS
export NO_AT_BRIDGE=1 GTK_A11Y=none
# GTK's own input method: a user's or a CI machine's ibus must not take the keys the tests type.
export GTK_IM_MODULE=gtk-im-context-simple
export BRIVANE_TEST_SCRATCH="$scratch"

if ((want_display)); then
  set -- "$(dirname "$0")/with-xvfb.sh" "${screen[@]}" -- "$@"
fi
set +e
"$@"
exit $?
