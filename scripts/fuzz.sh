#!/usr/bin/env bash
# Installs, builds the libFuzzer targets of fuzz/ with clang in ./build-fuzz, and runs each for
# a bounded time on a copy of its seed corpus (fuzz/corpus/<target>/). A crash, a sanitizer
# report, a hang or a broken property ends the run with an error; the input that caused it is
# kept in build-fuzz/findings/<target>/ and can be replayed with build-fuzz/<target> <input>.
#   fuzz.sh [seconds per target, 60 by default]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/setup.sh
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brivane-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
status=0
for target in home_page_file_fuzz readable_address_fuzz request_address_fuzz; do
  corpus="$scratch/corpus/$target"
  findings="build-fuzz/findings/$target"
  mkdir -p "$corpus" "$scratch/tmp"
  rm -rf "$findings" && mkdir -p "$findings"
  cp fuzz/corpus/"$target"/* "$corpus"/
  echo "fuzz: $target for $seconds s"
  # TMPDIR keeps the home page files the target writes inside the scratch folder.
  if TMPDIR="$scratch/tmp" "build-fuzz/$target" -max_total_time="$seconds" -max_len=4096 \
    -timeout=10 -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" \
    >"$scratch/$target.log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$scratch/$target.log" |
      sed "s/^/fuzz: $target: /"
  else
    tail -n 60 "$scratch/$target.log"
    echo "fuzz: $target failed; the input is in $findings/" >&2
    status=1
  fi
done
exit $status
