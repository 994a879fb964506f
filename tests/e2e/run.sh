#!/usr/bin/env bash
# Runs the end-to-end suite against the real program. The whole run happens inside a network
# namespace of its own with only loopback up (the program scans the local network), under an
# Xvfb display of its own, with one WebKitWebDriver on a loopback port. Ends with Vitest's
# summary and its exit code. Arguments go to Vitest (e.g. a spec file to run alone).
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$self")"

if [[ "${ORVANE_E2E_INSIDE:-}" != 1 ]]; then
  if [[ ! -d node_modules ]]; then
    npm ci --no-audit --no-fund
  fi
  namespace=(unshare -n)
  [[ $(id -u) -eq 0 ]] || namespace=(unshare -rn)
  exec env ORVANE_E2E_INSIDE=1 "${namespace[@]}" "$self" "$@"
fi

ip link set lo up

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvane-e2e-run.XXXXXX")
pids=()
descendants() { # every process below the given one, deepest last
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    echo "$child"
    descendants "$child"
  done
}
cleanup() {
  # Whatever a failed run left behind (programs the driver started, their web processes) is
  # found before the driver goes, while it is still their ancestor.
  local pid leftovers
  leftovers=$(descendants $$)
  for pid in $leftovers; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

free_port() {
  node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => {
    console.log(s.address().port); s.close(); });'
}

wait_for() { # description, tries of 0.1 s, command...
  local what=$1 tries=$2
  shift 2
  until "$@" >/dev/null 2>&1; do
    if ((--tries <= 0)); then
      echo "run.sh: $what did not come up" >&2
      return 1
    fi
    sleep 0.1
  done
}

# Xvfb picks a free display itself and names it on the given descriptor.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset \
  3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
wait_for "Xvfb" 100 test -s "$scratch/display"
export DISPLAY=":$(head -n1 "$scratch/display")"
unset WAYLAND_DISPLAY

# Maximising and restoring are requests to a window manager; without one they change nothing.
if command -v openbox >/dev/null; then
  openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
  pids+=($!)
fi

# The driver's own log is kept for a failed run to be read afterwards.
mkdir -p artifacts
port=$(free_port)
WebKitWebDriver --port="$port" >artifacts/webdriver.log 2>&1 &
pids+=($!)
wait_for "WebKitWebDriver" 100 node -e "require('net').connect($port, '127.0.0.1')
  .on('connect', () => process.exit(0)).on('error', () => process.exit(1))"
export ORVANE_E2E_DRIVER_PORT=$port

status=0
results="$scratch/results.json"
export ORVANE_E2E_CRASH_LOG="$scratch/crashes"
npx vitest run --reporter=default --reporter=json --outputFile.json="$results" "$@" || status=$?

# A file whose web process died under the driver (see harness/crashed_specs.mjs) runs again with
# a fresh program, at most twice; the run passes only if every failed file was such a one and
# all of them pass in the end. What the earlier runs printed stays above, marked as such.
for again in 1 2; do
  ((status != 0)) && [[ -s "$results" ]] || break
  crashed=()
  mapfile -t crashed < <(node harness/crashed_specs.mjs "$results" "$ORVANE_E2E_CRASH_LOG")
  ((${#crashed[@]} > 0)) && node harness/crashed_specs.mjs "$results" "$ORVANE_E2E_CRASH_LOG" >/dev/null ||
    break
  echo "run.sh: the web process crashed under the driver in: ${crashed[*]}; running them again ($again of 2)" >&2
  status=0
  rm -f "$results" "$ORVANE_E2E_CRASH_LOG"
  npx vitest run --reporter=default --reporter=json --outputFile.json="$results" "${crashed[@]}" ||
    status=$?
done
exit $status
