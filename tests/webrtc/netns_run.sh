#!/usr/bin/env bash
# Runs a command in a private network namespace where a cast server and its clients reach each
# other without anything leaving the machine (docs/rtc.md, "The cast server"):
#
#   netns_run.sh COMMAND [ARGS...]
#
# In the namespace `lo` is up and a veth pair carries 127.0.0.2/32 on `cast-server` (the server's
# WebSocket, its ICE address and the address in its SDP) and 127.0.0.3/32 on `cast-clients` (the
# address the clients' ICE agents use): Janus and libnice leave loopback interfaces out of ICE.
# libnice binds each socket to its interface, so packets between the two addresses cross the pair:
# both ends take packets to and from 127.0.0.0/8 (`route_localnet`) and from the machine's own
# addresses (`accept_local`); IPv6 is off on both. The command's exit status is this script's.
# It needs root (unshare -n); without root it exits with 77, which the tests map to a skip.
set -euo pipefail
skipped=77
[[ $# -ge 1 ]] || { echo "usage: netns_run.sh COMMAND [ARGS...]" >&2; exit 2; }
if [[ $(id -u) -ne 0 ]]; then
  echo "netns_run.sh: skipped: a private network namespace needs root" >&2
  exit "$skipped"
fi
if [[ ${RESCUE_AR_IN_CAST_NETNS:-} != 1 ]]; then
  exec unshare --net env RESCUE_AR_IN_CAST_NETNS=1 bash "$0" "$@"
fi

ip link set lo up
ip link add cast-server type veth peer name cast-clients
ip addr add 127.0.0.2/32 dev cast-server
ip addr add 127.0.0.3/32 dev cast-clients
for interface in all cast-server cast-clients; do
  echo 1 >"/proc/sys/net/ipv4/conf/$interface/route_localnet"
  echo 1 >"/proc/sys/net/ipv4/conf/$interface/accept_local"
done
for interface in cast-server cast-clients; do
  echo 1 >"/proc/sys/net/ipv6/conf/$interface/disable_ipv6"
  ip link set "$interface" up
done
exec "$@"
