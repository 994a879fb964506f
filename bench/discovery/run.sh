#!/usr/bin/env bash
# A full /24 scan in a private network of two namespaces, with nothing answering on it, timed
# against its floor (probes / permits x connect time-out).
#
# usage: bench/discovery/run.sh [BUILD_DIR]   (as root; builds bench_discovery first)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${ORVANE_BUILD_DIR:-$root/build}}
source "$root/tests/lan/lan_namespaces.sh"

lan_require_namespaces || exit 77
cmake --build "$build" --target bench_discovery >/dev/null
LAN_WORK=$(mktemp -d)
trap lan_destroy EXIT
lan_create
lan_in_scan env ORVANE_LAN_NAMESPACE=1 "$build/bench/discovery/bench_discovery"
