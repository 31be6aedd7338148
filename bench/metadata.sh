#!/usr/bin/env bash
# Start-up cost of the host's hot paths: `SendMetadata` (every host start) and `help` under the
# `catalog` namespace with a fresh update-check cache, against a C++ program that only prints;
# each with the host in English and in Japanese (the largest translation file).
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

# The host's language is switched before each run by copying its configuration into place.
cfg="$home/config.json"
sed 's/"Locale": *"[^"]*"/"Locale": "en_US"/' "$cfg" > "$home/en.json"
sed 's/"Locale": *"[^"]*"/"Locale": "ja_JP"/' "$cfg" > "$home/ja.json"
grep -q '"Locale": "ja_JP"' "$home/ja.json"
en="cp $home/en.json $cfg"
ja="cp $home/ja.json $cfg"

hyperfine -N --warmup 20 --runs 300 --export-markdown "$out/metadata.md" \
  --prepare true -n "/bin/echo" "/bin/echo hi" \
  --prepare true -n floor "$out/floor" \
  --prepare "$en" -n "SendMetadata en_US" "./build/zendel SendMetadata" \
  --prepare "$ja" -n "SendMetadata ja_JP" "./build/zendel SendMetadata" \
  --prepare "$en" -n "help en_US" "./build/zendel help" \
  --prepare "$ja" -n "help ja_JP" "./build/zendel help"
