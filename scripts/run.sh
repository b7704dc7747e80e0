#!/usr/bin/env bash
# Installs, builds and starts Brivane-Web, with the command line given (an address, --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec ./build/brivane-web "$@"
