#!/usr/bin/env bash
# Started by `scripts/run.sh --demo` inside a network namespace of its own: a fake NAS with the
# demo scenario on a network of its own beside the program (scripts/demo_network.sh). Nothing
# outside the namespace can reach either of them, and the program's network scan stays inside.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$1
shift

ip link set lo up
output=$(mktemp)
scripts/demo_network.sh "$build_dir/tests/fake_dsm/fake_dsm_server" tests/fake_dsm/demo_scenario.json \
  >"$output" &
network_pid=$!
trap 'kill "$network_pid" 2>/dev/null; wait "$network_pid" 2>/dev/null; rm -f "$output"' EXIT
until grep -q "is running" "$output"; do
  kill -0 "$network_pid" 2>/dev/null || { cat "$output"; exit 1; }
  sleep 0.1
done
sleep 0.2 # the lines after the first
cat "$output"

"$build_dir/orvane" "$@"
