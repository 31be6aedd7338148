# Sourced by the demo and the benchmarks. `start_sandbox [zendel-sandbox options...]` starts the
# stand-in services on a free loopback port with a host configuration signed in to them, and
# points the plug-in at them; it sets `work` (a temporary folder) and `base` (the services'
# address). With --tls the services speak HTTPS and the plug-in trusts the sandbox's certificate
# authority through SSL_CERT_FILE. At exit the sandbox stops and the folder is removed.
# ZENDEL_BUILD names another build folder than ./build to take the sandbox from.

stop_sandbox() {
  [ -n "${sandbox_pid:-}" ] && kill "$sandbox_pid" 2>/dev/null && wait "$sandbox_pid" 2>/dev/null
  rm -rf "$work"
}

start_sandbox() {
  work=$(mktemp -d)
  sandbox_pid=""
  trap stop_sandbox EXIT
  mkfifo "$work/ready"
  "${ZENDEL_BUILD:-./build}/sandbox/zendel-sandbox" --write-config "$work/config" "$@" > "$work/ready" &
  sandbox_pid=$!
  local line
  read -r line < "$work/ready"          # "listening on http://127.0.0.1:<port>"
  base=${line#listening on }
  base=${base%% *}                      # without the authority's file after it (--tls)
  if [ "${base%%:*}" = https ]; then
    export SSL_CERT_FILE="$work/config/ca.pem"
    unset SSL_CERT_DIR
  fi

  export SKYCTL_CONFIG_HOME="$work/config"
  export KINTRA_ENDPOINT="$base" GLOBAL_CATALOG_ENDPOINT="$base"
  export IAM_ENDPOINT="$base" ZENDEL_PLUGIN_REPOSITORY="$base"
}
