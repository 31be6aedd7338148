#!/usr/bin/env bash
# `catalog get`, `offering list` and `offering search` on a catalog of N offerings (one kind,
# three versions each), as tables and (for `get`) as JSON, against recorded replies served from
# memory (bench/lib.sh); timed as whole processes next to curl making the same requests (one
# process per request) with jq printing the same fields, and next to curl alone with the output
# discarded (the transfer floor); then each command side by side with its floor in alternating
# rounds; and the plug-in's peak memory next to the largest reply.
#
#   bench/catalog.sh [--smoke] [N]      (N: 5000 offerings; --smoke: 20, each command once)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
bench_init 5000 20 "$@"
source scripts/sandbox.sh
start_sandbox --bench-offerings "$n"
prepare_host

fields='.resources[] | .label, .id, (.kinds[] | .target_kind, (.versions[] | .version, .state.current, .id))'
get="$zendel get --catalog 'Benchmark Catalog'"
offering="env SKYCTL_PLUGIN_NAMESPACE='catalog offering' $zendel"
record "zendel catalog get (table)" "$get"
record "zendel catalog get --output json" "$get --output json"
record "zendel offering list (table)" "$offering list --catalog 'Benchmark Catalog'"
record "zendel offering search (table)" "$offering search --catalog 'Benchmark Catalog'"
start_replay

table_jq=$(curl_cmd "zendel catalog get (table)" '/offerings$' "$fields")
table_floor=$(curl_cmd "zendel catalog get (table)")
json_jq=$(curl_cmd "zendel catalog get --output json" '/catalogs/[^/?]+$' '.')
json_floor=$(curl_cmd "zendel catalog get --output json")
list_jq=$(curl_cmd "zendel offering list (table)" '/offerings$' "$fields")
list_floor=$(curl_cmd "zendel offering list (table)")
search_jq=$(curl_cmd "zendel offering search (table)" '/offerings$' "$fields")
search_floor=$(curl_cmd "zendel offering search (table)")
read -r sent_bytes reply_bytes < <(largest_reply "zendel catalog get (table)")
r() { recorded_requests "$1"; }

echo "catalog of $n offerings; largest reply (offerings): $reply_bytes bytes, $sent_bytes as sent (gzip)"
run_bench "$out/catalog.md" \
  "zendel catalog get (table)" "$get" \
  "curl x$(r "zendel catalog get (table)") + jq (table fields)" "$table_jq" \
  "curl x$(r "zendel catalog get (table)") (floor)" "$table_floor" \
  "zendel catalog get --output json" "$get --output json" \
  "curl x$(r "zendel catalog get --output json") + jq (json)" "$json_jq" \
  "curl x$(r "zendel catalog get --output json") (floor, json)" "$json_floor" \
  "zendel offering list (table)" "$offering list --catalog 'Benchmark Catalog'" \
  "curl x$(r "zendel offering list (table)") + jq (list fields)" "$list_jq" \
  "curl x$(r "zendel offering list (table)") (floor, list)" "$list_floor" \
  "zendel offering search (table)" "$offering search --catalog 'Benchmark Catalog'" \
  "curl x$(r "zendel offering search (table)") + jq (search fields)" "$search_jq" \
  "curl x$(r "zendel offering search (table)") (floor, search)" "$search_floor"

# Each command side by side with its own floor.
run_alternating "$out/catalog-alternating-get.md" \
  "zendel catalog get (table)" "$get" \
  "curl x$(r "zendel catalog get (table)") (floor)" "$table_floor"
run_alternating "$out/catalog-alternating-json.md" \
  "zendel catalog get --output json" "$get --output json" \
  "curl x$(r "zendel catalog get --output json") (floor, json)" "$json_floor"
run_alternating "$out/catalog-alternating-list.md" \
  "zendel offering list (table)" "$offering list --catalog 'Benchmark Catalog'" \
  "curl x$(r "zendel offering list (table)") (floor, list)" "$list_floor"
run_alternating "$out/catalog-alternating-search.md" \
  "zendel offering search (table)" "$offering search --catalog 'Benchmark Catalog'" \
  "curl x$(r "zendel offering search (table)") (floor, search)" "$search_floor"

table_kb=$(peak "$zendel" get --catalog 'Benchmark Catalog')
json_kb=$(peak "$zendel" get --catalog 'Benchmark Catalog' --output json)
list_kb=$(SKYCTL_PLUGIN_NAMESPACE='catalog offering' peak "$zendel" list --catalog 'Benchmark Catalog')
search_kb=$(SKYCTL_PLUGIN_NAMESPACE='catalog offering' peak "$zendel" search --catalog 'Benchmark Catalog')
finish_bench
echo "peak memory (ratio to the decoded reply): catalog get table ${table_kb} KiB" \
  "($(ratio "$table_kb" "$reply_bytes")x), json ${json_kb} KiB;" \
  "offering list ${list_kb} KiB ($(ratio "$list_kb" "$reply_bytes")x)," \
  "offering search ${search_kb} KiB ($(ratio "$search_kb" "$reply_bytes")x)"
