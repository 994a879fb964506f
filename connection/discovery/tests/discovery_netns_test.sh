#!/usr/bin/env bash
# The local-network scan end to end, inside two network namespaces of the test's own: two fake
# NAS devices (one HTTPS only, one HTTP only), a web server that is no NAS, a NAS reachable only
# through a neighbour-table entry on another /24, and a NAS on the computer's own address, which
# must never be probed. Exits 77 (skipped) where namespaces cannot be made.
#
# usage: discovery_netns_test.sh FAKE_DSM_SERVER DISCOVERY_NETNS_CHECK
set -uo pipefail
FAKE_DSM_SERVER=$1
CHECK=$2
source "$(dirname "$0")/../../../tests/lan/lan_namespaces.sh" || exit 1

lan_require_namespaces || exit 77
LAN_WORK=$(mktemp -d)
trap lan_destroy EXIT
set -e
lan_create
for address in 10.99.0.7/24 10.99.0.8/24 10.99.0.9/24 10.98.0.5/24; do
  lan_add_peer_address "$address"
done
lan_add_neighbour 10.98.0.5

cat >"$LAN_WORK/attic.json" <<'JSON'
{"dsm": {"model": "DS224+", "hostname": "attic-nas", "version_string": "DSM 7.2.2-72806"}}
JSON
cat >"$LAN_WORK/old.json" <<'JSON'
{"info_page": "key_value",
 "dsm": {"hostname": "old-nas", "unique": "synology_x_ds218", "major": 6, "minor": 2,
         "build": "25556"}}
JSON

lan_start_fake peer https-only --bind 10.99.0.7 --only https --https-port 5001 \
  --scenario "$LAN_WORK/attic.json"
lan_start_fake peer http-only --bind 10.99.0.8 --only http --http-port 5000 \
  --scenario "$LAN_WORK/old.json"
lan_start_fake peer plain-web --bind 10.99.0.9 --plain-web --http-port 5000 --https-port 5001
lan_start_fake peer neighbour --bind 10.98.0.5 --only http --http-port 5000
lan_start_fake scan own-address --bind 10.99.0.1 --http-port 5000 --https-port 5001

lan_in_scan env ORVANE_LAN_NAMESPACE=1 "$CHECK"
