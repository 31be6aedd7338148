#!/usr/bin/env bash
# Builds the libFuzzer executables in build-fuzz (clang-16) and runs each target for a bounded
# time over its committed inputs.
#
#   scripts/fuzz.sh [target ...]          run the named targets (default: all) FUZZ_SECONDS each
#   scripts/fuzz.sh --merge [target ...]  minimise fuzz/corpus/<target> together with what the
#                                         runs found (build-fuzz/corpus/<target>), in place
#
# FUZZ_SECONDS (default 60) bounds each run; FUZZ_JOBS (default 1) runs that many fuzzing
# processes per target; FUZZ_ARGS adds libFuzzer options. New inputs go to
# build-fuzz/corpus/<target>, faults to build-fuzz/artifacts/<target>/; the committed folders
# are only read. Exits non-zero when a target found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
FUZZ_JOBS="${FUZZ_JOBS:-1}"
FUZZ_ARGS="${FUZZ_ARGS:-}"
BUILD=build-fuzz
ALL_TARGETS=(json_reader codec_round_trip config_loaders jwt_claims sanitize cli_parse csv_field
             search_query sandbox_routes list_reading)

merge=0
if [ "${1:-}" = "--merge" ]; then
  merge=1
  shift
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${ALL_TARGETS[@]}")

command -v clang++-16 >/dev/null || { echo "clang++-16 is missing: make fuzz installs it" >&2; exit 1; }

nice -n 10 cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" -DCMAKE_CXX_COMPILER=clang++-16 \
  -DZENDEL_FUZZ=ON -DZENDEL_TESTS=OFF >/dev/null
nice -n 10 cmake --build "$BUILD" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

failed=()
for name in "${targets[@]}"; do
  exe="$BUILD/fuzz/fuzz_$name"
  work="$BUILD/corpus/$name"
  mkdir -p "$work" "fuzz/corpus/$name" "fuzz/crashes/$name"
  dict=()
  [ -f "fuzz/dicts/$name.dict" ] && dict=("-dict=fuzz/dicts/$name.dict")
  if [ $merge -eq 1 ]; then
    # Keeps the smallest set of inputs with the same coverage as the committed ones and the new
    # ones together.
    merged="$(mktemp -d)"
    nice -n 10 "$exe" -merge=1 "$merged" "fuzz/corpus/$name" "$work" >/dev/null 2>&1
    rm -f "fuzz/corpus/$name"/*
    cp "$merged"/* "fuzz/corpus/$name"/ 2>/dev/null || true
    rm -rf "$merged"
    echo "$name: $(ls "fuzz/corpus/$name" | wc -l) inputs, $(du -sh "fuzz/corpus/$name" | cut -f1)"
    continue
  fi
  artifacts="$BUILD/artifacts/$name/"
  mkdir -p "$artifacts"
  log="$BUILD/logs/$name.log"
  mkdir -p "$(dirname "$log")"
  echo "== $name: ${FUZZ_SECONDS}s"
  jobs_args=()
  if [ "$FUZZ_JOBS" -gt 1 ]; then
    jobs_args=("-jobs=$FUZZ_JOBS" "-workers=$FUZZ_JOBS")
  fi
  # shellcheck disable=SC2086
  if nice -n 10 "$exe" "${dict[@]}" "${jobs_args[@]}" -max_total_time="$FUZZ_SECONDS" \
       -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts" \
       $FUZZ_ARGS "$work" "fuzz/corpus/$name" "fuzz/crashes/$name" >"$log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$log" | tail -2 || true
  else
    echo "   FAULT: see $log and $artifacts" >&2
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "faults in: ${failed[*]}" >&2
  exit 1
fi
