#!/usr/bin/env bash
# Every benchmark at its full size (`make bench`); results in build/bench/*.md.
set -euo pipefail
cd "$(dirname "$0")/.."
./bench/metadata.sh
./bench/catalog.sh
./bench/search.sh
./bench/catalog-list.sh
