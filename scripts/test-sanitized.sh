#!/usr/bin/env bash
# Installs, builds Brivane-Web with AddressSanitizer and UndefinedBehaviorSanitizer in
# ./build-sanitize, and runs the whole test suite there. Any sanitizer report ends the program
# with an error and so fails its test. The WebKit web and network processes are WebKitGTK's own
# programs and run uninstrumented.
#   test-sanitized.sh [ctest arguments...]
#
# Leaks are looked for in every test that loads no page. Loading a page makes GLib grow its
# table of interned strings, and GLib drops the old table on purpose so that lookups need no
# lock; the report of that block names only g_malloc, as GLib is built without frame pointers,
# so no suppression could tell it from a leak of the program's own. The tests that load pages
# (labels engine and e2e, and isolation, which runs the engine tests among the others) therefore
# run with every check but the leak check.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIVANE_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$(nproc)"

# The user monkey runs two minutes here, where a fault of memory cannot pass unseen.
export BRIVANE_MONKEY_SECONDS="${BRIVANE_MONKEY_SECONDS:-120}"
checks="check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
cd build-sanitize
status=0
loading_pages='^(engine|e2e|isolation)$'
# GDK probes OpenGL when it opens the display even when it then draws with cairo; Mesa's
# software driver keeps 128 bytes of that probe unreachable and is unloaded before the leak
# check reports, so no suppression can name it. The leak-checked tests run without OpenGL.
GDK_DEBUG=gl-disable ASAN_OPTIONS="$checks:detect_leaks=1" ctest --output-on-failure -j 2 \
  -LE "$loading_pages" "$@" ||
  status=$?
ASAN_OPTIONS="$checks:detect_leaks=0" ctest --output-on-failure -j 2 -L "$loading_pages" "$@" ||
  status=$?
exit $status
