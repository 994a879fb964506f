#!/usr/bin/env bash
# Installs what is missing, builds, and starts Orvane. The program scans the local network when
# the Add Server dialog opens, so on shared development machines pass --isolated to run it in a
# network namespace of its own with only loopback up, or --demo to run it there beside a fake NAS.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build_dir=${ORVANE_BUILD_DIR:-build}
if [[ "${1:-}" == "--demo" ]]; then
  shift
  unshare_flags=-rn
  [[ $(id -u) -eq 0 ]] && unshare_flags=-n
  exec unshare "$unshare_flags" scripts/demo.sh "$build_dir" "$@"
fi
if [[ "${1:-}" == "--isolated" ]]; then
  shift
  unshare_flags=-rn
  [[ $(id -u) -eq 0 ]] && unshare_flags=-n
  exec unshare "$unshare_flags" sh -c 'ip link set lo up && exec "$0" "$@"' "$build_dir/orvane" "$@"
fi
exec "$build_dir/orvane" "$@"
