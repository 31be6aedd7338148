#!/usr/bin/env bash
# `catalog get`, `offering list` and `offering search` on a catalog of N offerings (one kind,
# three versions each), as tables and (for `get`) as JSON, timed as whole processes next to curl
# (one process per request the plug-in makes) and jq printing the same fields; and the plug-in's
# peak memory next to the size of the largest reply.
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-5000}
out=build/bench
mkdir -p "$out"

source scripts/sandbox.sh
start_sandbox --bench-offerings "$n"
# The plug-in is run directly, as the host would run it.
export SKYCTL_PLUGIN_NAMESPACE=catalog SKYCTL_CLI=skyctl
# A fresh update-check cache, so no repository request is timed.
mkdir -p "$work/config/plugins/zendel"
printf '{"latest-prod-version":"0.7.3","latest-prod-version-checked":"%s"}' \
  "$(date +%Y-%m-%dT%H:%M:%S%:z)" > "$work/config/plugins/zendel/config.json"

token=$(jq -r .IAMToken "$work/config/config.json")
refresh=$(jq -r .IAMRefreshToken "$work/config/config.json")
account=$(jq -r .Account.GUID "$work/config/config.json")
group=$(jq -r .ResourceGroup.GUID "$work/config/config.json")
cat > "$work/curl.cfg" <<CFG
silent
header = "Authorization: $token"
header = "X-Auth-Refresh-Token: $refresh"
header = "X-Auth-Resource-Account: $account"
header = "X-Auth-Resource-Group: $group"
header = "Accept: application/json"
CFG

catalog_id=$(curl -K "$work/curl.cfg" "$base/api/v1-beta/catalogs" | jq -r '.resources[0].id')
curl -K "$work/curl.cfg" "$base/api/v1-beta/catalogs/$catalog_id/offerings" > "$work/offerings.json"
reply_bytes=$(wc -c < "$work/offerings.json")

# The same requests the plug-in makes, one curl process each, and jq printing the same fields.
cat > "$work/curl-table.sh" <<SH
#!/bin/sh
curl -K $work/curl.cfg $base/api/v1-beta/catalogs > /dev/null
curl -K $work/curl.cfg $base/api/v1-beta/catalogs/$catalog_id > /dev/null
curl -K $work/curl.cfg $base/api/v1-beta/catalogs/$catalog_id/offerings |
  jq -r '.resources[] | .label, .id, (.kinds[] | .target_kind, (.versions[] | .version, .state.current, .id))'
SH
cat > "$work/curl-json.sh" <<SH
#!/bin/sh
curl -K $work/curl.cfg $base/api/v1-beta/catalogs > /dev/null
curl -K $work/curl.cfg $base/api/v1-beta/catalogs/$catalog_id | jq .
SH
# `offering list` and `offering search` ask for the catalog list and the catalog's offerings.
cat > "$work/curl-list.sh" <<SH
#!/bin/sh
curl -K $work/curl.cfg $base/api/v1-beta/catalogs > /dev/null
curl -K $work/curl.cfg $base/api/v1-beta/catalogs/$catalog_id/offerings |
  jq -r '.resources[] | .label, .id, (.kinds[] | .target_kind, (.versions[] | .version, .state.current, .id))'
SH
cat > "$work/curl-search.sh" <<SH
#!/bin/sh
curl -K $work/curl.cfg $base/api/v1-beta/catalogs | jq -r '.resources[] | .label' > /dev/null
curl -K $work/curl.cfg $base/api/v1-beta/catalogs/$catalog_id/offerings |
  jq -r '.resources[] | .label, .id, (.kinds[] | .target_kind, (.versions[] | .version, .state.current, .id))'
SH
chmod +x "$work/curl-table.sh" "$work/curl-json.sh" "$work/curl-list.sh" "$work/curl-search.sh"
offering="env SKYCTL_PLUGIN_NAMESPACE='catalog offering' ./build/zendel"

echo "catalog of $n offerings; offerings reply: $reply_bytes bytes"
hyperfine --warmup 2 --runs 15 --export-markdown "$out/catalog.md" \
  -n "zendel catalog get (table)" "./build/zendel get --catalog 'Benchmark Catalog'" \
  -n "curl x3 + jq (table fields)" "$work/curl-table.sh" \
  -n "zendel catalog get --output json" "./build/zendel get --catalog 'Benchmark Catalog' --output json" \
  -n "curl x2 + jq (json)" "$work/curl-json.sh" \
  -n "zendel offering list (table)" "$offering list --catalog 'Benchmark Catalog'" \
  -n "curl x2 + jq (list fields)" "$work/curl-list.sh" \
  -n "zendel offering search (table)" "$offering search --catalog 'Benchmark Catalog'" \
  -n "curl x2 + jq (search fields)" "$work/curl-search.sh"

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
table_kb=$(peak ./build/zendel get --catalog 'Benchmark Catalog')
json_kb=$(peak ./build/zendel get --catalog 'Benchmark Catalog' --output json)
list_kb=$(SKYCTL_PLUGIN_NAMESPACE='catalog offering' peak ./build/zendel list --catalog 'Benchmark Catalog')
search_kb=$(SKYCTL_PLUGIN_NAMESPACE='catalog offering' peak ./build/zendel search --catalog 'Benchmark Catalog')
ratio() { awk -v p="$1" -v r="$reply_bytes" 'BEGIN { printf "%.2f", p * 1024 / r }'; }
echo "largest reply $((reply_bytes / 1024)) KiB; peak memory (ratio to the reply):"
echo "  catalog get table ${table_kb} KiB ($(ratio "$table_kb")x), json ${json_kb} KiB"
echo "  offering list ${list_kb} KiB ($(ratio "$list_kb")x), offering search ${search_kb} KiB ($(ratio "$search_kb")x)"
