#!/usr/bin/env bash
# Started by `scripts/run.sh --demo` inside a network namespace of its own: a fake NAS with the
# demo scenario beside the program. Nothing outside the namespace can reach either of them, and
# the program's network scan stays inside it.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$1
shift
scenario=tests/fake_dsm/demo_scenario.json
nas_address=10.213.0.20

ip link set lo up
# A private network that exists only in here, so that the Add Server dialog's scan has a local
# network to search and finds the demo NAS on it.
ip addr add 10.213.0.1/24 dev lo
ip addr add "$nas_address/32" dev lo

ports_file=$(mktemp)
"$build_dir/tests/fake_dsm/fake_dsm_server" --scenario "$scenario" --bind 0.0.0.0 \
  --http-port 5000 --https-port 5001 >"$ports_file" &
fake_pid=$!
trap 'kill "$fake_pid" 2>/dev/null; rm -f "$ports_file"' EXIT
for _ in $(seq 50); do
  [[ -s "$ports_file" ]] && break
  kill -0 "$fake_pid" 2>/dev/null || { echo "The demo NAS did not start." >&2; exit 1; }
  sleep 0.1
done

python3 - "$scenario" "$nas_address" <<'PY'
import json, sys
scenario = json.load(open(sys.argv[1]))
dsm = scenario["dsm"]
print(f"Demo NAS \"{dsm['hostname']}\" ({dsm['model']}, {dsm['version_string']}) is running.")
print(f"In Add Server, use the address {sys.argv[2]} (or 127.0.0.1); HTTPS on 5001, HTTP on 5000.")
for account in scenario["accounts"]:
    role = "administrator" if account.get("is_admin") else "normal user"
    line = f"  user {account['name']}, password {account['password']} ({role}"
    if "fixed_otp_code" in account:
        line += f", two-step code {account['fixed_otp_code']}"
    print(line + ")")
PY

"$build_dir/orvane" "$@"
