#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing, without questions.
# Sourced by ./run and ./test.

DAYFALL_PACKAGES=(
  cmake make g++ pkg-config
  libsdl2-dev libepoxy-dev libbullet-dev librecast-dev libopenal-dev
  nlohmann-json3-dev libglm-dev libstb-dev fonts-dejavu-core
  libegl-mesa0 libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev
  espeak-ng sox
  desktop-file-utils
)

dayfall_missing_packages() {
  local missing=() p
  for p in "${DAYFALL_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

dayfall_install_dependencies() {
  if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "dayfall: this system has no apt; install these (or their equivalents) and retry:" >&2
    echo "  ${DAYFALL_PACKAGES[*]}" >&2
    return 1
  fi
  local missing
  missing=$(dayfall_missing_packages)
  [ -z "$missing" ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "dayfall: missing packages and no sudo to install them: $missing" >&2
      return 1
    fi
  fi
  echo "dayfall: installing $missing" >&2
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq </dev/null
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq --no-install-recommends $missing </dev/null
}

# DAYFALL_JOBS caps parallel compiles, for machines shared with other builds.
dayfall_jobs() {
  local n
  n=${DAYFALL_JOBS:-$(nproc 2>/dev/null || echo 2)}
  echo "$n"
}
