# Sourced by the discovery test and benchmark: builds a private network of two network
# namespaces joined by a veth pair, so that a scan reaches nothing but what the caller puts
# there. Nothing is created in, or routed to, the machine's own namespace.
#
#   scanner namespace ($LAN_SCAN):  lo, veth0 10.99.0.1/24 (plus 169.254.7.7/16),
#                                   nocarrier0 10.97.0.1/24 up without carrier,
#                                   route to 10.98.0.0/24 over veth0
#   peer namespace ($LAN_PEER):     lo, veth1 (addresses added by the caller), nocarrier1 down
#
# Callers: lan_require_namespaces || exit 77; lan_create; ... ; lan_destroy (trap EXIT).

LAN_SCAN="orvane-lan-scan-$$"
LAN_PEER="orvane-lan-peer-$$"
LAN_PIDS=()

lan_skip() {
  echo "SKIP: $*; the scan runs only inside network namespaces of its own" >&2
  return 1
}

# Checks that namespaces can be made here, without touching the real network.
lan_require_namespaces() {
  [[ $(id -u) == 0 ]] || { lan_skip "not root"; return 1; }
  command -v ip >/dev/null || { lan_skip "no ip(8) command"; return 1; }
  ip netns add "$LAN_SCAN" 2>/dev/null || { lan_skip "cannot create a network namespace"; return 1; }
  ip netns del "$LAN_SCAN"
}

lan_in_scan() { ip netns exec "$LAN_SCAN" "$@"; }
lan_in_peer() { ip netns exec "$LAN_PEER" "$@"; }

lan_create() {
  ip netns add "$LAN_SCAN"
  ip netns add "$LAN_PEER"
  lan_in_scan ip link set lo up
  lan_in_peer ip link set lo up
  # Both pairs are made inside the scanner namespace with the far end placed in the peer's.
  lan_in_scan ip link add veth0 type veth peer name veth1 netns "$LAN_PEER"
  lan_in_scan ip link add nocarrier0 type veth peer name nocarrier1 netns "$LAN_PEER"
  lan_in_scan ip addr add 10.99.0.1/24 dev veth0
  lan_in_scan ip addr add 169.254.7.7/16 dev veth0
  lan_in_scan ip addr add 10.97.0.1/24 dev nocarrier0
  lan_in_scan ip link set veth0 up
  lan_in_scan ip link set nocarrier0 up
  lan_in_peer ip link set veth1 up
  lan_in_scan ip route add 10.98.0.0/24 dev veth0
}

# lan_add_peer_address 10.99.0.7/24
lan_add_peer_address() { lan_in_peer ip addr add "$1" dev veth1; }

# Puts a permanent neighbour entry for an address of the peer into the scanner's table.
lan_add_neighbour() {
  local mac
  mac=$(lan_in_peer cat /sys/class/net/veth1/address)
  lan_in_scan ip neigh replace "$1" lladdr "$mac" dev veth0 nud permanent
}

# lan_start_fake scan|peer NAME ARGS...: starts a fake server in a namespace and waits for the
# line with its ports.
lan_start_fake() {
  local where=$1 name=$2
  shift 2
  local out="$LAN_WORK/$name.out"
  ip netns exec "$( [[ $where == scan ]] && echo "$LAN_SCAN" || echo "$LAN_PEER")" \
    "$FAKE_DSM_SERVER" "$@" >"$out" 2>"$LAN_WORK/$name.err" &
  LAN_PIDS+=($!)
  for _ in $(seq 100); do
    [[ -s $out ]] && return 0
    kill -0 "${LAN_PIDS[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  echo "fake server $name did not start:" >&2
  cat "$LAN_WORK/$name.err" >&2
  return 1
}

lan_destroy() {
  local pid
  for pid in "${LAN_PIDS[@]}"; do
    kill "$pid" 2>/dev/null
  done
  for pid in "${LAN_PIDS[@]}"; do
    wait "$pid" 2>/dev/null
  done
  ip netns del "$LAN_SCAN" 2>/dev/null
  ip netns del "$LAN_PEER" 2>/dev/null
  [[ -n ${LAN_WORK:-} ]] && rm -rf "$LAN_WORK"
  return 0
}
