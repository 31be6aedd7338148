#!/usr/bin/env bash
# Writes cmake/startup-order.txt: the functions the plug-in runs when it starts on the host's
# hot paths (`SendMetadata` and `help`, in English and in Japanese), which the release link
# places next to each other. A start then touches a few pages of code instead of pages spread
# over the whole executable; on a machine where a first touch of a page costs 10 to 16 µs that
# is about a fifth of `help`'s start-up (bench/README.md).
#
#   scripts/startup-order.sh [BUILD]     (BUILD: the release build folder, default ./build)
#
# Needs valgrind. Run it after changes to what a start does; a stale list costs only speed
# (the linker ignores names it does not find, and places new functions elsewhere).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-./build}")
command -v valgrind >/dev/null || { echo "$0: needs valgrind (apt-get install valgrind)" >&2; exit 1; }
[[ -x $build/zendel ]] || { echo "$0: no $build/zendel (make build)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SKYCTL_CONFIG_HOME="$work/home" SKYCTL_CLI=skyctl SKYCTL_PLUGIN_NAMESPACE=catalog
mkdir -p "$work/home/plugins/zendel"
# A fresh update-check cache, as in bench/metadata.sh: the start makes no request.
printf '{"latest-prod-version":"0.7.3","latest-prod-version-checked":"%s"}' \
  "$(date +%Y-%m-%dT%H:%M:%S%:z)" > "$work/home/plugins/zendel/config.json"
"$build/zendel" SendMetadata > /dev/null

n=0
for locale in en_US ja_JP; do
  sed -i "s/\"Locale\": *\"[^\"]*\"/\"Locale\": \"$locale\"/" "$work/home/config.json"
  for command in SendMetadata help; do
    valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/run$((n++)).out" \
      "$build/zendel" "$command" > /dev/null 2>&1
  done
done

# Every function a run entered, in the order the runs first named them, kept when the
# executable defines it.
nm --defined-only "$build/zendel" | awk '$2 ~ /^[tTwW]$/ {print $3}' | sort -u > "$work/defined"
cat "$work"/run*.out | sed -n 's/^c\{0,1\}fn=([0-9]*) \(.*\)$/\1/p' | awk '!seen[$0]++' |
  grep -Fxf "$work/defined" > cmake/startup-order.txt
echo "cmake/startup-order.txt: $(wc -l < cmake/startup-order.txt) functions"
