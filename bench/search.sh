#!/usr/bin/env bash
# `catalog search` for services over N hits (the sandbox's benchmark services), as a table and
# exported to CSV, timed as whole processes next to curl fetching the same page and jq printing
# the same columns; and the plug-in's peak memory next to the size of the reply.
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-5000}
out=build/bench
mkdir -p "$out"
root=$PWD

source scripts/sandbox.sh
start_sandbox --bench-services "$n"
export SKYCTL_PLUGIN_NAMESPACE=catalog SKYCTL_CLI=skyctl
# A fresh update-check cache, so no repository request is timed.
mkdir -p "$work/config/plugins/zendel"
printf '{"latest-prod-version":"0.7.3","latest-prod-version-checked":"%s"}' \
  "$(date +%Y-%m-%dT%H:%M:%S%:z)" > "$work/config/plugins/zendel/config.json"

token=$(jq -r .IAMToken "$work/config/config.json")
cat > "$work/curl.cfg" <<CFG
silent
header = "Authorization: $token"
header = "Accept: application/json"
CFG
# The request the plug-in sends for `search --tag benchmark`.
url="$base/api/v1/?catalog=true&include=true&descending=false&global=false&q=tag:benchmark%20active:true"
curl -K "$work/curl.cfg" "$url" > "$work/page.json"
reply_bytes=$(wc -c < "$work/page.json")
hits=$(jq '.resources | length' "$work/page.json")

cat > "$work/curl-table.sh" <<SH
#!/bin/sh
curl -K $work/curl.cfg '$url' | jq -r '.resources[] | [.overview_ui.en.display_name, .id, .kind] | @tsv'
SH
cat > "$work/curl-csv.sh" <<SH
#!/bin/sh
curl -K $work/curl.cfg '$url' | jq -r '.resources[] | [.id, .name, .kind] | @csv' > $work/curl.csv
SH
chmod +x "$work/curl-table.sh" "$work/curl-csv.sh"

echo "search of $hits hits; reply: $reply_bytes bytes"
cd "$work"
hyperfine --warmup 2 --runs 15 --export-markdown "$root/$out/search.md" \
  -n "zendel catalog search (table)" "$root/build/zendel search --tag benchmark" \
  -n "zendel catalog search --output csv" "$root/build/zendel search --tag benchmark --output csv" \
  -n "curl + jq (table columns)" "$work/curl-table.sh" \
  -n "curl + jq (csv)" "$work/curl-csv.sh"

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
table_kb=$(peak "$root/build/zendel" search --tag benchmark)
csv_kb=$(peak "$root/build/zendel" search --tag benchmark --output csv)
ratio() { awk -v p="$1" -v r="$reply_bytes" 'BEGIN { printf "%.2f", p * 1024 / r }'; }
echo "reply $((reply_bytes / 1024)) KiB; peak memory: table ${table_kb} KiB ($(ratio "$table_kb")x), csv ${csv_kb} KiB ($(ratio "$csv_kb")x)"
