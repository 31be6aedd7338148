# Sourced by the benchmarks that talk to the services. The plug-in's requests are recorded once
# through zendel-replay from the sandbox, the sandbox is stopped, and every timed command then
# runs against zendel-replay answering from memory, so the times are the plug-in's and the
# transfer's, not the sandbox building its replies.
#
#   bench_init DEFAULT_N SMOKE_N "$@"    reads "[--smoke] [N]"; sets smoke, n, build, zendel
#   start_sandbox ...                    (scripts/sandbox.sh)
#   record NAME COMMAND                  runs COMMAND through the recorder; its requests and
#                                        output are kept under NAME
#   start_replay                         stops the sandbox; serves every recording
#   curl_script NAME [PATTERN JQ]        a script making NAME's requests with one curl each,
#                                        the reply to the request matching PATTERN piped to
#                                        `jq -r JQ`, the others (all without PATTERN) discarded
#   run_bench OUT NAME COMMAND ...       hyperfine over the pairs; with --smoke, each once
#   run_alternating OUT NAME COMMAND ... the pairs in turn, round after round, their medians
#                                        next to the last pair's (bench/alternate.cpp)
#   peak COMMAND                         peak memory in KiB
#   finish_bench                         fails if the replay was asked anything not recorded
#
# --smoke runs every command once on small data without hyperfine, failing if any command fails,
# if a plug-in command prints other than it did against the sandbox, or if the replay misses a
# request. The curl commands need curl and jq; without them the smoke run leaves them out.
# ZENDEL_BUILD names the build folder to use (default ./build). ZENDEL_BEFORE names another
# build's executable (the code before a change): the side-by-side steps run each plug-in command
# with it too, as "NAME (before)", in the same rounds.

bench_init() {
  local default_n=$1 smoke_n=$2
  shift 2
  smoke=0
  n=""
  for arg in "$@"; do
    case "$arg" in
      --smoke) smoke=1 ;;
      *[!0-9]* | "") echo "usage: $0 [--smoke] [N]" >&2; exit 2 ;;
      *) n=$arg ;;
    esac
  done
  if [ -z "$n" ]; then
    if [ "$smoke" = 1 ]; then n=$smoke_n; else n=$default_n; fi
  fi
  build=$(realpath "${ZENDEL_BUILD:-./build}")
  export ZENDEL_BUILD=$build
  zendel=$build/zendel
  replay_bin=$build/bench/zendel-replay
  alternate_bin=$build/bench/zendel-alternate
  before=${ZENDEL_BEFORE:-}
  if [ -n "$before" ]; then
    before=$(realpath "$before")
    [ -x "$before" ] || { echo "$0: ZENDEL_BEFORE: $before is not an executable" >&2; exit 1; }
  fi
  have_curl=1
  command -v curl >/dev/null && command -v jq >/dev/null || have_curl=0
  if [ "$smoke" = 0 ]; then
    [ "$have_curl" = 1 ] || { echo "$0: needs curl and jq" >&2; exit 1; }
    command -v hyperfine >/dev/null || { echo "$0: needs hyperfine" >&2; exit 1; }
  fi
  out=$build/bench
  mkdir -p "$out"
  [ -x "$replay_bin" ] || { echo "$0: build $replay_bin first" >&2; exit 1; }
  [ -x "$alternate_bin" ] || { echo "$0: build $alternate_bin first" >&2; exit 1; }
  recordings=()
}

point_plugin_at() {
  export KINTRA_ENDPOINT="$1" GLOBAL_CATALOG_ENDPOINT="$1" IAM_ENDPOINT="$1"
  export ZENDEL_PLUGIN_REPOSITORY="$1"
}

# Starts zendel-replay with the given options; sets replay_pid and replay_base.
start_replay_server() {
  rm -f "$work/replay.ready"
  mkfifo "$work/replay.ready"
  "$replay_bin" "$@" > "$work/replay.ready" 2>> "$work/replay.err" &
  replay_pid=$!
  local line
  read -r line < "$work/replay.ready" || true
  replay_base=${line#listening on }
  [ -n "$replay_base" ] && [ "$replay_base" != "$line" ] || {
    echo "$0: zendel-replay did not start" >&2; cat "$work/replay.err" >&2; exit 1;
  }
}

stop_replay_server() {
  kill "$replay_pid" && wait "$replay_pid" || true
  replay_pid=""
}

slug() { printf '%s' "$1" | tr -c 'A-Za-z0-9' '-'; }

# A fresh update-check cache, so no repository request is made; and the plug-in run directly,
# as the host would run it, from a copy of each executable.
prepare_host() {
  export SKYCTL_PLUGIN_NAMESPACE=catalog SKYCTL_CLI=skyctl
  mkdir -p "$work/config/plugins/zendel" "$work/rec"
  printf '{"latest-prod-version":"0.7.3","latest-prod-version-checked":"%s"}' \
    "$(date +%Y-%m-%dT%H:%M:%S%:z)" > "$work/config/plugins/zendel/config.json"
  : > "$work/replay.err"
  trap 'stop_replay_server 2>/dev/null; stop_sandbox' EXIT
  # The plug-in is timed as installed, both executables alike: a copy. The file the linker has
  # just written sits in the page cache in small pieces and takes more page faults on every start.
  mkdir -p "$work/bin"
  install -m 755 "$zendel" "$work/bin/zendel"
  zendel=$work/bin/zendel
  if [ -n "$before" ]; then
    install -m 755 "$before" "$work/bin/zendel-before"
    before=$work/bin/zendel-before
  fi
}

record() {
  local name=$1 command=$2 dir
  dir="$work/rec/$(slug "$name")"
  mkdir -p "$dir"
  start_replay_server --record "$dir" --upstream "$base"
  point_plugin_at "$replay_base"
  if ! bash -c "$command" > "$dir.out" 2> "$dir.err"; then
    echo "$0: '$name' failed against the sandbox:" >&2
    cat "$dir.err" >&2
    exit 1
  fi
  stop_replay_server
  recordings+=("$name")
}

start_replay() {
  # The host configuration the sandbox wrote stays; its token must outlive the run.
  if [ "$have_curl" = 1 ]; then
    local exp left
    exp=$(jq -r '.IAMToken | sub("^Bearer "; "") | split(".")[1] | gsub("-"; "+") | gsub("_"; "/")
                 | @base64d | fromjson | .exp' "$work/config/config.json")
    left=$((exp - $(date +%s)))
    echo "token expires in ${left} s"
    [ "$left" -gt 1800 ] || { echo "$0: the token expires too soon for a run" >&2; exit 1; }
  fi
  kill "$sandbox_pid" && wait "$sandbox_pid" || true
  sandbox_pid=""
  local args=() name
  for name in "${recordings[@]}"; do args+=(--replay "$work/rec/$(slug "$name")"); done
  start_replay_server "${args[@]}"
  point_plugin_at "$replay_base"

  [ "$have_curl" = 1 ] || return 0
  local config="$work/config/config.json"
  cat > "$work/curl.cfg" <<CFG
silent
show-error
fail
compressed
header = "Authorization: $(jq -r .IAMToken "$config")"
header = "X-Auth-Refresh-Token: $(jq -r .IAMRefreshToken "$config")"
header = "X-Auth-Resource-Account: $(jq -r .Account.GUID "$config")"
header = "X-Auth-Resource-Group: $(jq -r .ResourceGroup.GUID "$config")"
header = "Accept: application/json"
CFG
}

curl_script() {
  local name=$1 pattern=${2:-} filter=${3:-} dir script method target n matched=0
  dir="$work/rec/$(slug "$name")"
  script="$work/curl-$(slug "$name")${pattern:+-jq}.sh"
  {
    echo '#!/usr/bin/env bash'
    echo 'set -eo pipefail'
    while IFS=$'\t' read -r method target n; do
      if [ -n "$pattern" ] && [[ "$target" =~ $pattern ]]; then
        printf "curl -K %q -X %s %q | jq -r %q\n" "$work/curl.cfg" "$method" \
          "$replay_base$target" "$filter"
        matched=1
      else
        printf "curl -K %q -X %s -o /dev/null %q\n" "$work/curl.cfg" "$method" \
          "$replay_base$target"
      fi
    done < "$dir/requests.tsv"
  } > "$script"
  if [ -n "$pattern" ] && [ "$matched" = 0 ]; then
    echo "$0: no request of '$name' matches $pattern" >&2
    exit 1
  fi
  chmod +x "$script"
  echo "$script"
}

# The number of requests of a recording, and its largest reply: "SENT DECODED", the bytes as
# sent and once the content encoding is undone.
recorded_requests() { wc -l < "$work/rec/$(slug "$1")/requests.tsv"; }
largest_reply() {
  local dir body sent
  dir="$work/rec/$(slug "$1")"
  body=$(wc -c "$dir"/*.body | sort -n | grep -v ' total$' | tail -1 | awk '{print $2}')
  sent=$(wc -c < "$body")
  if grep -qi '^content-encoding: gzip' "${body%.body}.head"; then
    echo "$sent $(gzip -dc < "$body" | wc -c)"
  else
    echo "$sent $sent"
  fi
}
# PEAK_KIB as a multiple of BYTES.
ratio() { awk -v p="$1" -v r="$2" 'BEGIN { if (p == "-") print "-"; else printf "%.2f", p * 1024 / r }'; }

run_bench() {
  local md=$1
  shift
  if [ "$smoke" = 0 ]; then
    local args=()
    while [ $# -gt 0 ]; do args+=(-n "$1" "$2"); shift 2; done
    hyperfine --warmup 2 --runs 15 --export-markdown "$md" "${args[@]}"
    return
  fi
  local name command recorded
  while [ $# -gt 0 ]; do
    name=$1 command=$2
    shift 2
    if [ -z "$command" ]; then continue; fi
    if ! bash -c "$command" > "$work/smoke.out" 2> "$work/smoke.err"; then
      echo "$0: '$name' failed:" >&2
      cat "$work/smoke.err" >&2
      exit 1
    fi
    recorded="$work/rec/$(slug "$name").out"
    if [ -f "$recorded" ] && ! cmp -s "$recorded" "$work/smoke.out"; then
      echo "$0: '$name' printed otherwise against the replay than against the sandbox:" >&2
      diff "$recorded" "$work/smoke.out" | head -20 >&2
      exit 1
    fi
    echo "ok: $name"
  done
}

# Side by side: the pairs run in turn, 21 rounds (1 in a smoke run), the last pair the
# reference; the table goes to OUT as well. Commands without text (curl left out) are skipped.
# With ZENDEL_BEFORE, every plug-in command also runs with that executable.
run_alternating() {
  local md=$1
  shift
  local args=()
  while [ $# -gt 0 ]; do
    if [ -n "$2" ]; then
      args+=("$1" "$2")
      if [ -n "$before" ] && [[ $2 == *"$zendel"* ]]; then
        args+=("$1 (before)" "${2//"$zendel"/"$before"}")
      fi
    fi
    shift 2
  done
  local rounds=21
  if [ "$smoke" = 1 ]; then rounds=1; fi
  "$alternate_bin" "$rounds" "${args[@]}" | tee "$md"
}

# Peak resident memory of a command in KiB ("-" in a smoke run, which has run the command).
peak() {
  if [ "$smoke" = 1 ]; then echo "-"; return; fi
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1
}

# A command is a curl one only where curl and jq are installed; elsewhere it is left out.
curl_cmd() { if [ "$have_curl" = 1 ]; then curl_script "$@"; fi; }

finish_bench() {
  stop_replay_server
  if [ -s "$work/replay.err" ]; then
    echo "$0: the replay was asked for requests it has not recorded:" >&2
    head -20 "$work/replay.err" >&2
    exit 1
  fi
}
