#!/usr/bin/env bash
# Runs a real command with the release binary.
set -euo pipefail
cd "$(dirname "$0")/.."
export SKYCTL_PLUGIN_NAMESPACE=catalog SKYCTL_CLI=skyctl
export SKYCTL_CONFIG_HOME="$(mktemp -d)"
trap 'rm -rf "$SKYCTL_CONFIG_HOME"' EXIT
./build/zendel help
