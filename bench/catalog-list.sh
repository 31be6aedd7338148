#!/usr/bin/env bash
# `catalog list` over N private catalogs (the sandbox's benchmark catalogs, in the one page the
# plug-in reads), as a table and with `--output json`, against recorded replies served from
# memory (bench/lib.sh); timed as whole processes next to curl making the same requests with jq
# printing the same fields, and next to curl alone with the output discarded (the transfer
# floor); then the plug-in and the floor side by side in alternating rounds (their ratio is the
# one that holds across the host's phases); and the plug-in's peak memory next to the size of
# the reply.
#
#   bench/catalog-list.sh [--smoke] [N]     (N: 50000 catalogs; --smoke: 20, each command once)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
bench_init 50000 20 "$@"
source scripts/sandbox.sh
start_sandbox --bench-catalogs "$n"
prepare_host

table="$zendel list"
json="$zendel list --output json"
record "zendel catalog list (table)" "$table"
record "zendel catalog list --output json" "$json"
start_replay

page='/catalogs(\?|$)'
table_jq=$(curl_cmd "zendel catalog list (table)" "$page" \
  '.resources[] | [.label, .id, .short_description, .updated] | @tsv')
json_jq=$(curl_cmd "zendel catalog list --output json" "$page" '.resources')
floor=$(curl_cmd "zendel catalog list (table)")
read -r sent_bytes reply_bytes < <(largest_reply "zendel catalog list (table)")
r() { recorded_requests "$1"; }

echo "list of $((n + 1)) catalogs; reply: $reply_bytes bytes, $sent_bytes as sent (gzip)"
run_bench "$out/catalog-list.md" \
  "zendel catalog list (table)" "$table" \
  "curl x$(r "zendel catalog list (table)") + jq (table fields)" "$table_jq" \
  "zendel catalog list --output json" "$json" \
  "curl x$(r "zendel catalog list --output json") + jq (json)" "$json_jq" \
  "curl x$(r "zendel catalog list (table)") (floor)" "$floor"

run_alternating "$out/catalog-list-alternating.md" \
  "zendel catalog list (table)" "$table" \
  "zendel catalog list --output json" "$json" \
  "curl x$(r "zendel catalog list (table)") (floor)" "$floor"

table_kb=$(peak "$zendel" list)
json_kb=$(peak "$zendel" list --output json)
finish_bench
echo "peak memory (ratio to the decoded reply): table ${table_kb} KiB" \
  "($(ratio "$table_kb" "$reply_bytes")x), json ${json_kb} KiB ($(ratio "$json_kb" "$reply_bytes")x)"
