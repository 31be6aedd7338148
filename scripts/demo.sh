#!/usr/bin/env bash
# The demo: starts the stand-in services on a free loopback port, serving HTTPS under a
# certificate authority of their own that the plug-in trusts (as it trusts a private one in
# production), signs a temporary host configuration in to them, and tours the plug-in's main
# job through the stand-in `skyctl` host: a catalog, an offering imported from a package
# address, a second version, its validation, publishing and category, a draft copy of a
# published version, the views on them, and the public catalog's search, CSV export and
# visibility filter. Everything lives in a temporary folder that is removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/sandbox.sh
# The host's language: DEMO_LOCALE=ja_JP make demo tours in Japanese.
start_sandbox --tls --locale "${DEMO_LOCALE:-en_US}"
root=$PWD
export ZENDEL_PLUGIN="$root/build/zendel"

run() {
  # Quoted as a shell would need it, so the line can be pasted.
  printf '\n$ skyctl'
  printf ' %q' "$@"
  printf '\n'
  "$root/build/sandbox/skyctl" "$@"
}

# The version locator of version $3 of offering $2 in catalog $1, read from the plug-in's JSON.
locator_of() {
  "$root/build/sandbox/skyctl" catalog offerings --catalog "$1" --output json |
    awk -v label="\"label\": \"$2\"," -v number="\"version\": \"$3\"," '
      index($0, label) { in_offering = 1 }
      in_offering && index($0, number) { in_version = 1 }
      in_version && /"version_locator"/ { split($0, f, "\""); print f[4]; exit }'
}

echo "Sandbox services at $base"
run catalog list
run catalog create --name "Demo Catalog" --description "Charts for the tour"
run catalog offering create --catalog "Demo Catalog" \
  --zipurl https://charts.example/redis-ha-7.0.5.tgz
run catalog offering import-version --catalog "Demo Catalog" --offering redis-ha \
  --zipurl https://charts.example/redis-ha-7.1.0.tgz --target-version 7.1.0
run catalog offerings --catalog "Demo Catalog"
run catalog offering get --catalog "Demo Catalog" --offering redis-ha

# Prove that 7.1.0 installs, waiting until the validation is valid, then publish it to the
# account and file it under a category.
version=$(locator_of "Demo Catalog" "redis-ha" "7.1.0")
run catalog offering validate --version-locator "$version" --cluster demo-cluster \
  --namespace redis --wait --timeout 1m
run catalog offering publish-to-account --version-locator "$version"
run catalog offering add-category --catalog "Demo Catalog" --offering redis-ha --category Storage
run catalog offering categories --catalog "Demo Catalog" --offering redis-ha
run catalog offering get --catalog "Demo Catalog" --offering redis-ha

# Draft copies are made of published versions; the seeded Dev Catalog holds one.
published=$(locator_of "Dev Catalog" "VPC Landing Zone" "2.0.0")
run catalog offering create-draft --version-locator "$published"
run catalog offerings --catalog "Dev Catalog"
run catalog offering search --catalog demo --version 7.1

# The public catalog: search its services, export them to CSV (written in the sandbox's folder),
# then hide one service from the account with a filter and show the account's filter.
run catalog search storage --col tags
(cd "$work" && run catalog search --region eu-de --output csv --col provider)
printf '\n$ head -4 results.csv\n'
head -4 "$work/results.csv"
run catalog filter offering --offering cloud-object-storage --include false
run catalog filter get
