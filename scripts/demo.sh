#!/usr/bin/env bash
# The demo: starts the stand-in services on a free loopback port, signs a temporary host
# configuration in to them, and runs real commands through the stand-in `skyctl` host.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/sandbox.sh
start_sandbox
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
