#!/usr/bin/env bash
# Writes the functions the plug-in runs when it starts on the host's hot paths (`SendMetadata`
# and `help`, in English and in Japanese), in the order the runs first enter them; the release
# link places them next to each other, so that a start touches a few pages of code instead of
# pages spread over the whole executable. The build runs it on a first link of the executable.
#
#   scripts/startup-order.sh BINARY OUTPUT
set -euo pipefail
if [[ $# -ne 2 ]]; then
  echo "usage: $0 BINARY OUTPUT" >&2
  exit 2
fi
binary=$1
output=$2
command -v valgrind >/dev/null || { echo "$0: needs valgrind (apt-get install valgrind)" >&2; exit 1; }
[[ -x $binary ]] || { echo "$0: $binary is not an executable" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SKYCTL_CONFIG_HOME="$work/home" SKYCTL_CLI=skyctl SKYCTL_PLUGIN_NAMESPACE=catalog
unset SKYCTL_TRACE NIMBRA_TRACE
mkdir -p "$work/home/plugins/zendel"
# A fresh update-check cache, as in bench/metadata.sh: the start makes no request.
printf '{"latest-prod-version":"0.7.3","latest-prod-version-checked":"%s"}' \
  "$(date +%Y-%m-%dT%H:%M:%S%:z)" > "$work/home/plugins/zendel/config.json"
"$binary" SendMetadata > /dev/null

n=0
for locale in en_US ja_JP; do
  sed -i "s/\"Locale\": *\"[^\"]*\"/\"Locale\": \"$locale\"/" "$work/home/config.json"
  for command in SendMetadata help; do
    valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/run$((n++)).out" \
      "$binary" "$command" > /dev/null 2>&1
  done
done

# Every function a run entered, in the order the runs first named them, kept when the
# executable defines it.
nm --defined-only "$binary" | awk '$2 ~ /^[tTwW]$/ {print $3}' | sort -u > "$work/defined"
cat "$work"/run*.out | sed -n 's/^c\{0,1\}fn=([0-9]*) \(.*\)$/\1/p' | awk '!seen[$0]++' |
  grep -Fxf "$work/defined" > "$work/order"
[[ -s $work/order ]] || { echo "$0: no functions recorded" >&2; exit 1; }
mv "$work/order" "$output"
