#!/usr/bin/env bash
# The demo: starts the stand-in services on a free loopback port, signs a temporary host
# configuration in to them, and runs real commands through the stand-in `skyctl` host.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
sandbox_pid=""
cleanup() {
  [ -n "$sandbox_pid" ] && kill "$sandbox_pid" 2>/dev/null && wait "$sandbox_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/ready"
./build/sandbox/zendel-sandbox --write-config "$work/config" > "$work/ready" &
sandbox_pid=$!
read -r line < "$work/ready"          # "listening on http://127.0.0.1:<port>"
base=${line#listening on }

export SKYCTL_CONFIG_HOME="$work/config"
export KINTRA_ENDPOINT="$base" GLOBAL_CATALOG_ENDPOINT="$base"
export IAM_ENDPOINT="$base" ZENDEL_PLUGIN_REPOSITORY="$base"
export ZENDEL_PLUGIN="$PWD/build/zendel"

run() {
  # Quoted as a shell would need it, so the line can be pasted.
  printf '\n$ skyctl'
  printf ' %q' "$@"
  printf '\n'
  ./build/sandbox/skyctl "$@"
}

echo "Sandbox services at $base"
run catalog list
run catalog get --catalog "Dev Catalog"
