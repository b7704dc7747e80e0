#!/usr/bin/env bash
# Runs a program on an Xvfb of its own (1280 x 1024 unless --screen says otherwise, 24-bit,
# 96 dpi, no window manager), which is stopped afterwards. A display is the one thing a test
# program cannot make for itself; the test programs make their own HOME and XDG folders.
#   with-xvfb.sh [--screen WIDTHxHEIGHT] [--] program [args...]
set -euo pipefail
screen=1280x1024
if [ "${1:-}" = "--screen" ]; then
  screen=$2
  shift 2
fi
[ "${1:-}" = "--" ] && shift

folder=$(mktemp -d "${TMPDIR:-/tmp}/brivane-xvfb.XXXXXX")
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$folder"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

Xvfb -displayfd 3 -screen 0 "${screen}x24" -dpi 96 -nolisten tcp -noreset \
  >"$folder/xvfb.log" 2>&1 3>"$folder/display" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$folder/display" ] && break
  sleep 0.1
done
[ -s "$folder/display" ] || { echo "Xvfb did not start:"; cat "$folder/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$folder/display")"

set +e
"$@"
exit $?
