#!/usr/bin/env bash
# `catalog search` for services over N hits (the sandbox's benchmark services), as a table and
# exported to CSV, against recorded replies served from memory (bench/lib.sh); timed as whole
# processes next to curl making the same requests with jq printing the same columns, and next to
# curl alone with the output discarded (the transfer floor); then the plug-in and the floor side
# by side in alternating rounds; and the plug-in's peak memory next to the size of the reply.
# Run in a temporary folder, which receives "results.csv".
#
#   bench/search.sh [--smoke] [N]       (N: 5000 services; --smoke: 20, each command once)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
bench_init 5000 20 "$@"
source scripts/sandbox.sh
start_sandbox --bench-services "$n"
prepare_host
cd "$work"

table="$zendel search --tag benchmark"
csv="$zendel search --tag benchmark --output csv"
record "zendel catalog search (table)" "$table"
record "zendel catalog search --output csv" "$csv"
start_replay

# The page the plug-in reads for `search --tag benchmark`.
page='q=tag:benchmark'
table_jq=$(curl_cmd "zendel catalog search (table)" "$page" \
  '.resources[] | [.overview_ui.en.display_name, .id, .kind] | @tsv')
table_floor=$(curl_cmd "zendel catalog search (table)")
csv_jq=$(curl_cmd "zendel catalog search --output csv" "$page" '.resources[] | [.id, .name, .kind] | @csv')
csv_floor=$(curl_cmd "zendel catalog search --output csv")
read -r sent_bytes reply_bytes < <(largest_reply "zendel catalog search (table)")
r() { recorded_requests "$1"; }

echo "search of $n services; reply: $reply_bytes bytes, $sent_bytes as sent (gzip)"
run_bench "$out/search.md" \
  "zendel catalog search (table)" "$table" \
  "zendel catalog search --output csv" "$csv" \
  "curl x$(r "zendel catalog search (table)") + jq (table columns)" "$table_jq" \
  "curl x$(r "zendel catalog search --output csv") + jq (csv)" "${csv_jq:+$csv_jq > $work/curl.csv}" \
  "curl x$(r "zendel catalog search (table)") (floor)" "$table_floor"

run_alternating "$out/search-alternating.md" \
  "zendel catalog search (table)" "$table" \
  "zendel catalog search --output csv" "$csv" \
  "curl x$(r "zendel catalog search (table)") (floor)" "$table_floor"

table_kb=$(peak "$zendel" search --tag benchmark)
csv_kb=$(peak "$zendel" search --tag benchmark --output csv)
finish_bench
echo "peak memory (ratio to the decoded reply): table ${table_kb} KiB" \
  "($(ratio "$table_kb" "$reply_bytes")x), csv ${csv_kb} KiB ($(ratio "$csv_kb" "$reply_bytes")x)"
