#!/usr/bin/env bash
# shellcheck shell=bash
# Debian packages Orbel needs, and a helper that installs the missing ones.
# Sourced by run.sh and test.sh; it sets no shell options of its own.
# shellcheck disable=SC2034  # the arrays are used by the scripts sourcing this

# Build and run the program.
RUN_PACKAGES=(
  cmake
  ninja-build
  g++
  pkg-config
  qt6-base-dev
  qt6-charts-dev
  libqt6sql6-sqlite
  libqt6sql6-psql
  qt6-translations-l10n
  libxlsxwriter-dev
  libzip-dev
  libfreexl-dev
  libzint-dev
  libsodium-dev
  libsqlite3-dev
  fonts-noto-cjk
  ccache
  lld
)

# Build and pass the tests: everything above plus a PostgreSQL server,
# a virtual X display and the benchmark library.
TEST_PACKAGES=(
  "${RUN_PACKAGES[@]}"
  postgresql
  xauth
  xvfb
  libbenchmark-dev
  poppler-utils
)

# Set once "apt-get update" has run in this shell, so it runs at most once.
_ORBEL_APT_UPDATED=${_ORBEL_APT_UPDATED:-0}

# package_installed PKG: true when dpkg knows PKG as fully installed.
package_installed() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null) || return 1
  [[ $status == installed ]]
}

# ensure_packages PKG...: installs those of PKG... that are not installed yet.
# Uses sudo when not root. Does nothing (and needs no network) when all are there.
ensure_packages() {
  local missing=() pkg
  local -a sudo=()

  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "error: dpkg-query not found; this script needs Debian 12 (or a derivative)" >&2
    return 1
  fi

  for pkg in "$@"; do
    package_installed "$pkg" || missing+=("$pkg")
  done
  ((${#missing[@]} == 0)) && return 0

  if ((EUID != 0)); then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "error: missing packages (${missing[*]}) and sudo is not available; install them as root" >&2
      return 1
    fi
    sudo=(sudo)
  fi

  echo "Installing missing packages: ${missing[*]}" >&2
  if [[ $_ORBEL_APT_UPDATED != 1 ]]; then
    if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update; then
      echo "error: apt-get update failed" >&2
      return 1
    fi
    _ORBEL_APT_UPDATED=1
  fi
  if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"; then
    echo "error: could not install: ${missing[*]}" >&2
    return 1
  fi
}
