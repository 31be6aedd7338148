#!/usr/bin/env bash
# Start-up cost of the host's hot paths: `SendMetadata` (every host start) and `help` under the
# `catalog` namespace with a fresh update-check cache, against a C++ program that only prints.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/bench
mkdir -p "$out"
g++ -std=c++23 -O2 bench/floor.cpp -o "$out/floor"

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export SKYCTL_CONFIG_HOME="$home" SKYCTL_CLI=skyctl SKYCTL_PLUGIN_NAMESPACE=catalog
# A fresh cache: the update check makes no request.
mkdir -p "$home/plugins/zendel"
printf '{"latest-prod-version":"0.7.3","latest-prod-version-checked":"%s"}' \
  "$(date +%Y-%m-%dT%H:%M:%S%:z)" > "$home/plugins/zendel/config.json"
./build/zendel SendMetadata >/dev/null  # creates the host files once

hyperfine -N --warmup 20 --runs 300 --export-markdown "$out/metadata.md" \
  "$out/floor" "./build/zendel SendMetadata" "./build/zendel help"
