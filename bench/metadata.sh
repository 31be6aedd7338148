#!/usr/bin/env bash
# Start-up cost of the host's hot paths: `SendMetadata` (every host start) and `help` under the
# `catalog` namespace with a fresh update-check cache, against a C++ program that only prints;
# each with the host in English and in Japanese (the largest translation file).
#
#   bench/metadata.sh [--smoke]     (--smoke: each command once, no hyperfine)
# ZENDEL_BUILD names the build folder to use (default ./build); ZENDEL_BEFORE another build's
# executable, which the side-by-side step runs too, as "NAME (before)".
set -euo pipefail
cd "$(dirname "$0")/.."
smoke=0
case "${1:-}" in
  --smoke) smoke=1 ;;
  "") ;;
  *) echo "usage: $0 [--smoke]" >&2; exit 2 ;;
esac
build=$(realpath "${ZENDEL_BUILD:-./build}")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The plug-in is timed as installed: a copy of the executable. The file the linker has just
# written sits in the page cache in small pieces and takes more page faults on every start than
# a copy does.
zendel="$out/zendel"
install -m 755 "$build/zendel" "$zendel"
before=""
if [ -n "${ZENDEL_BEFORE:-}" ]; then
  before="$out/zendel-before"
  install -m 755 "$ZENDEL_BEFORE" "$before"
fi

home="$out/home"
mkdir -p "$home"
export SKYCTL_CONFIG_HOME="$home" SKYCTL_CLI=skyctl SKYCTL_PLUGIN_NAMESPACE=catalog
# A fresh cache: the update check makes no request.
mkdir -p "$home/plugins/zendel"
printf '{"latest-prod-version":"0.7.3","latest-prod-version-checked":"%s"}' \
  "$(date +%Y-%m-%dT%H:%M:%S%:z)" > "$home/plugins/zendel/config.json"
"$zendel" SendMetadata >/dev/null  # creates the host files once

# The host's language is switched before each run by copying its configuration into place.
cfg="$home/config.json"
sed 's/"Locale": *"[^"]*"/"Locale": "en_US"/' "$cfg" > "$home/en.json"
sed 's/"Locale": *"[^"]*"/"Locale": "ja_JP"/' "$cfg" > "$home/ja.json"
grep -q '"Locale": "ja_JP"' "$home/ja.json"
en="cp $home/en.json $cfg"
ja="cp $home/ja.json $cfg"
# For the side-by-side runs, a second configuration folder in Japanese.
home_ja="$out/home-ja"
cp -r "$home" "$home_ja"
cp "$home/ja.json" "$home_ja/config.json"
$en

# Each command in turn, round after round, with `/bin/echo` last (bench/alternate.cpp): their
# ratios hold where hyperfine's separate runs move with the host's phases.
side_by_side() {
  local args=() exe label
  for exe in "$zendel" ${before:+"$before"}; do
    label=""
    [ "$exe" = "$zendel" ] || label=" (before)"
    args+=("SendMetadata en_US$label" "SKYCTL_CONFIG_HOME=$home $exe SendMetadata"
           "SendMetadata ja_JP$label" "SKYCTL_CONFIG_HOME=$home_ja $exe SendMetadata"
           "help en_US$label" "SKYCTL_CONFIG_HOME=$home $exe help"
           "help ja_JP$label" "SKYCTL_CONFIG_HOME=$home_ja $exe help")
  done
  "$build/bench/zendel-alternate" -N "$1" "${args[@]}" "/bin/echo" "/bin/echo hi"
}

if [ "$smoke" = 1 ]; then
  for setup in "$en" "$ja"; do
    $setup
    metadata=$("$zendel" SendMetadata)
    help=$("$zendel" help)
    grep -q '"Name":"zendel"' <<<"$metadata"
    grep -q 'skyctl catalog' <<<"$help"
  done
  $en
  side_by_side 1 > /dev/null
  echo "metadata smoke run: ok"
  exit 0
fi

g++ -std=c++23 -O2 bench/floor.cpp -o "$out/floor"
mkdir -p "$build/bench"
hyperfine -N --warmup 20 --runs 300 --export-markdown "$build/bench/metadata.md" \
  --prepare true -n "/bin/echo" "/bin/echo hi" \
  --prepare true -n floor "$out/floor" \
  --prepare "$en" -n "SendMetadata en_US" "$zendel SendMetadata" \
  --prepare "$ja" -n "SendMetadata ja_JP" "$zendel SendMetadata" \
  --prepare "$en" -n "help en_US" "$zendel help" \
  --prepare "$ja" -n "help ja_JP" "$zendel help"

echo
$en  # hyperfine's last run left the configuration in Japanese
side_by_side 300 | tee "$build/bench/metadata-alternating.md"
