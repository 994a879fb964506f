#!/usr/bin/env bash
# The demo NAS on a network of its own, as a real NAS has one: a veth pair whose far end lies in
# a network namespace of the NAS's own, where the fake NAS runs, and whose near end holds a
# private /24 in the namespace this script runs in (the program's). The program's scan then
# finds the NAS as it would on a LAN. Stays until stopped (TERM or INT), then takes it all down.
#
# Runs only inside a network namespace made for the program (`unshare -n`; scripts/demo.sh and
# the end-to-end suite do that), never in the machine's own: it refuses a namespace that has
# any interface but loopback.
#
# usage: demo_network.sh FAKE_DSM_SERVER SCENARIO
set -euo pipefail
fake_server=$1
scenario=$2
own_address=10.213.0.1
nas_address=10.213.0.20
link=orvane-demo0

others=$(ip -o link show | awk -F': ' '{ sub(/@.*/, "", $2); print $2 }' | grep -vx lo | paste -sd ' ' || true)
if [[ -n "$others" ]]; then
  echo "demo_network.sh: this namespace has other interfaces ($others); run it inside \`unshare -n\`." >&2
  exit 1
fi

nas_pid=
ports_file=$(mktemp)
cleanup() {
  set +e
  if [[ -n "$nas_pid" ]]; then
    kill "$nas_pid" 2>/dev/null
    wait "$nas_pid" 2>/dev/null
  fi
  ip link del "$link" 2>/dev/null
  rm -f "$ports_file"
}
trap cleanup EXIT
trap 'exit 0' TERM INT

# The NAS's namespace: the process unshares it, waits for its end of the pair, gives it the
# NAS's address and becomes the fake NAS.
unshare -n sh -c '
  until ip link show eth0 >/dev/null 2>&1; do sleep 0.05; done
  ip link set lo up
  ip addr add "$1/24" dev eth0
  ip link set eth0 up
  shift
  exec "$@"' demo-nas "$nas_address" \
  "$fake_server" --scenario "$scenario" --bind "$nas_address" --http-port 5000 --https-port 5001 \
  >"$ports_file" &
nas_pid=$!

own_namespace=$(readlink /proc/self/ns/net)
for _ in $(seq 100); do
  [[ "$(readlink "/proc/$nas_pid/ns/net" 2>/dev/null)" != "$own_namespace" ]] && break
  sleep 0.05
done
if [[ "$(readlink "/proc/$nas_pid/ns/net" 2>/dev/null)" == "$own_namespace" ]]; then
  echo "demo_network.sh: the demo NAS got no network namespace of its own." >&2
  exit 1
fi

ip link add "$link" type veth peer name eth0 netns "$nas_pid"
ip addr add "$own_address/24" dev "$link"
ip link set "$link" up

for _ in $(seq 100); do
  [[ -s "$ports_file" ]] && break
  kill -0 "$nas_pid" 2>/dev/null || { echo "The demo NAS did not start." >&2; exit 1; }
  sleep 0.1
done
[[ -s "$ports_file" ]] || { echo "The demo NAS did not start." >&2; exit 1; }

python3 - "$scenario" "$nas_address" <<'PY'
import json, sys
scenario = json.load(open(sys.argv[1]))
dsm = scenario["dsm"]
print(f"Demo NAS \"{dsm['hostname']}\" ({dsm['model']}, {dsm['version_string']}) is running at {sys.argv[2]}.")
print("Add Server finds it on the network; HTTPS on 5001, HTTP on 5000.")
for account in scenario["accounts"]:
    role = "administrator" if account.get("is_admin") else "normal user"
    line = f"  user {account['name']}, password {account['password']} ({role}"
    if "fixed_otp_code" in account:
        line += f", two-step code {account['fixed_otp_code']}"
    print(line + ")")
PY

wait "$nas_pid"
