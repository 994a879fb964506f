#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ (clang-16) and runs each over its seed corpus in
# fuzz/corpus/<target>/ for a bounded time; any crash, leak or sanitizer report fails the run.
#   scripts/fuzz.sh             # a few seconds each (what scripts/test.sh runs)
#   scripts/fuzz.sh 600         # ten minutes each
#   scripts/fuzz.sh 600 arguments dsm_reply
# Inputs found along the way go to a temporary folder, not into the tree; a crash's input is
# written to build-fuzz/crashes/ and belongs in the target's corpus once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-4}
shift || true
build_dir=${ORVANE_FUZZ_BUILD_DIR:-build-fuzz}
targets=("$@")
((${#targets[@]})) || targets=(arguments percent_codec form_encoding dsm_reply discovery_info
                                network_listings store_file)

cmake -S fuzz -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 >/dev/null
cmake --build "$build_dir" -j"${ORVANE_FUZZ_JOBS:-4}"

mkdir -p "$build_dir/crashes"
found=$(mktemp -d)
trap 'rm -rf "$found"' EXIT
status=0
for target in "${targets[@]}"; do
  mkdir -p "$found/$target"
  echo "== fuzz_$target for ${seconds}s"
  if ! "$build_dir/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=1024 \
      -artifact_prefix="$build_dir/crashes/$target-" -print_final_stats=1 \
      "$found/$target" "fuzz/corpus/$target" 2>"$found/$target.log"; then
    tail -40 "$found/$target.log"
    echo "fuzz_$target FAILED (input in $build_dir/crashes/)"
    status=1
  else
    grep -E '^stat::(number_of_executed_units|new_units_added)' "$found/$target.log" | tr '\n' ' '
    echo
  fi
done
exit $status
