#!/usr/bin/env bash
# Builds the Debian package from ./build (already built by scripts/build.sh), installs it with
# apt-get, starts the installed program on a private Xvfb until its main window shows, then
# purges the package and checks that nothing of it is left under /usr. Any failing step stops
# the check with an error; the package is purged on every way out.
#   package-check.sh [build folder, ./build by default]
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$self")/.."

package=brivane-web
desktop_id=org.brivane.Web.desktop
window_timeout=60

fail() {
  echo "package-check: $*" >&2
  exit 1
}

# Run inside run-isolated.sh --display: start the installed program and wait for its main window,
# named "Brivane-Web" with a client area of 1016 x 713.
if [ "${1:-}" = "--wait-for-window" ]; then
  log="$BRIVANE_TEST_SCRATCH/brivane-web.log"
  /usr/bin/brivane-web >"$log" 2>&1 &
  pid=$!
  for _ in $(seq $((window_timeout * 2))); do
    if xwininfo -root -tree | grep -Eq '"Brivane-Web": \(.*\) +1016x713\+'; then
      echo "package-check: the main window of /usr/bin/brivane-web is shown"
      kill "$pid"
      wait "$pid" || true
      exit 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      status=0
      wait "$pid" || status=$?
      cat "$log" >&2
      fail "/usr/bin/brivane-web ended with status $status before its main window showed"
    fi
    sleep 0.5
  done
  xwininfo -root -tree >&2
  cat "$log" >&2
  kill "$pid" 2>/dev/null || true
  fail "no 1016x713 window named Brivane-Web within ${window_timeout} s"
fi

# Run inside run-isolated.sh: make the installed program the default web browser, as a user
# would with xdg-utils, and check that the desktop now names it for web links and pages.
if [ "${1:-}" = "--default-browser" ]; then
  unset BROWSER
  xdg-settings set default-web-browser "$desktop_id" || fail "xdg-settings cannot choose $desktop_id"
  chosen=$(xdg-settings check default-web-browser "$desktop_id")
  [ "$chosen" = yes ] || fail "xdg-settings check default-web-browser says: $chosen"
  echo "package-check: xdg-settings makes $desktop_id the default web browser"
  exit 0
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

is_installed() {
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"
}
purge() {
  "${sudo_cmd[@]}" apt-get purge -y -q "$package"
}

build=${1:-build}
[ -f "$build/CPackConfig.cmake" ] || fail "$build is not configured: run scripts/build.sh first"
if is_installed; then
  echo "package-check: purging $package left installed by an earlier run"
  purge
fi

echo "package-check: building the package"
rm -f "$build/$package"_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build/$package"_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "cpack made no single $package package"
fi
deb=$(realpath "${debs[0]}")

before=$(mktemp)
after=$(mktemp)
trap 'rm -f "$before" "$after"; if is_installed; then purge || true; fi' EXIT
find /usr | sort >"$before"

echo "package-check: installing $deb"
"${sudo_cmd[@]}" apt-get install -y -q "$deb"
is_installed || fail "$package is not installed after apt-get install"
for path in /usr/bin/brivane-web /usr/share/applications/org.brivane.Web.desktop \
  /usr/share/metainfo/org.brivane.Web.metainfo.xml \
  /usr/share/icons/hicolor/32x32/apps/brivane-web.png; do
  dpkg -L "$package" | grep -qxF "$path" || fail "$package does not hold $path"
  [ -f "$path" ] || fail "$path is missing after the install"
done
if dpkg -L "$package" | grep -v '^/usr' | grep -q '^/'; then
  fail "$package installs outside /usr: $(dpkg -L "$package" | grep -v '^/usr' | grep '^/')"
fi

# desktop-file-validate passes an entry with warnings; they fail the check here.
entry=/usr/share/applications/$desktop_id
validation=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $validation"
[ -z "$validation" ] || fail "desktop-file-validate: $validation"
appstreamcli validate --no-net /usr/share/metainfo/org.brivane.Web.metainfo.xml >/dev/null ||
  fail "appstreamcli rejects the installed metadata"
# The package system's trigger indexes the web types the entry declares.
grep -q "^x-scheme-handler/http=.*$desktop_id" /usr/share/applications/mimeinfo.cache ||
  fail "$desktop_id is not registered for x-scheme-handler/http"
echo "package-check: the desktop entry and metadata validate"
tests/support/run-isolated.sh -- bash "$self" --default-browser

echo "package-check: starting /usr/bin/brivane-web"
tests/support/run-isolated.sh --display -- bash "$self" --wait-for-window

echo "package-check: purging $package"
purge
! is_installed || fail "$package is still installed after apt-get purge"
find /usr | sort >"$after"
leftovers=$(comm -13 "$before" "$after")
[ -z "$leftovers" ] || fail "apt-get purge left these behind: $leftovers"
echo "package-check: $package builds, installs, starts and purges cleanly"
