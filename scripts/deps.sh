#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and the ones named as arguments
# (make fuzz: scripts/deps.sh clang-16 libclang-rt-16-dev). Quiet and quick when all are present.
set -euo pipefail

packages=(
  g++ make cmake ninja-build pkg-config gzip lld
  libcurl4-openssl-dev nlohmann-json3-dev libre2-dev libutf8proc-dev zlib1g-dev
  libcpp-httplib-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev dpkg-dev lintian valgrind curl
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
# Another install may hold the package manager's locks (`make demo` and `make test` started side
# by side on a fresh machine, or the system's own updates): wait for them, up to wait_seconds.
wait_seconds=600

# apt-get waits for dpkg's locks itself. Its output is dropped but for the first line saying that
# it waits, so that a wait does not look like a hang; errors still reach standard error.
apt_install() {
  $sudo apt-get -q -o DPkg::Lock::Timeout=$wait_seconds install -y --no-install-recommends \
    "${missing[@]}" |
    awk '/^Waiting for cache lock/ && !shown++ { print >"/dev/stderr"; fflush("/dev/stderr") }'
}

# apt-get update takes the package lists' lock without waiting (DPkg::Lock::Timeout covers dpkg's
# locks only), so it is tried again while another update holds that lock.
apt_update() {
  local deadline=$((SECONDS + wait_seconds)) log shown=""
  until log=$(LC_ALL=C $sudo apt-get -qq update 2>&1); do
    if [[ $log != *"Could not get lock"* ]] || ((SECONDS >= deadline)); then
      printf '%s\n' "$log" >&2
      return 1
    fi
    [[ -n $shown ]] || { echo "Waiting for another apt-get update to finish" >&2; shown=1; }
    sleep 2
  done
  [[ -z $log ]] || printf '%s\n' "$log" >&2
}

if ! apt_install; then
  apt_update
  apt_install
fi
