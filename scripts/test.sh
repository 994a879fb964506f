#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: ctest (backend), Vitest (UI logic),
# and the end-to-end suite against the real program under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build_dir=${ORVANE_BUILD_DIR:-build}
status=0

# No test may reach the public relay or poster services: unless a test points them at its own
# fakes, their hosts are a closed port on loopback.
export ORVANE_QUICKCONNECT_GLOBAL_HOST=${ORVANE_QUICKCONNECT_GLOBAL_HOST:-127.0.0.1:9}
export ORVANE_QUICKCONNECT_CONTROL_HOST=${ORVANE_QUICKCONNECT_CONTROL_HOST:-127.0.0.1:9}
export ORVANE_TMDB_API_HOST=${ORVANE_TMDB_API_HOST:-127.0.0.1:9}

echo "== Backend tests (ctest)"
(cd "$build_dir" && ctest --output-on-failure -j"$(nproc)") || status=1

echo "== UI tests (Vitest)"
(cd ui && npx vitest run) || status=1

if [[ -x tests/e2e/run.sh ]]; then
  echo "== End-to-end tests"
  tests/e2e/run.sh || status=1
fi
exit $status
