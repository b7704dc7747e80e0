#!/usr/bin/env bash
# Installs, builds and runs the whole test suite. Every test gets a throw-away HOME and XDG
# folders, and every window or engine test its own Xvfb, so no desktop session is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
ctest --output-on-failure -j 2 "$@"
