# Sourced by the scripts: ensure_packages WHAT PACKAGE... installs the Debian
# packages that are missing when run as root (as .ci/run does); otherwise it
# stops with the one command to run.
ensure_packages() {
  local what=$1
  shift
  command -v dpkg >/dev/null 2>&1 || return 0
  local need=() pkg
  for pkg in "$@"; do
    dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
  done
  [ "${#need[@]}" -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing ${need[*]}"
    apt-get update >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${need[@]}" >/dev/null
  else
    echo "$what need ${need[*]}. Install with:" >&2
    echo "  sudo apt-get install -y ${need[*]}" >&2
    exit 1
  fi
}

# The compiler package that CXX names (g++ unless it is clang).
compiler_package() {
  case "${CXX:-g++}" in
    clang*) echo clang ;;
    *) echo g++ ;;
  esac
}

# headless_chromium ARG...: Debian's chromium without a window, with a fresh
# profile and kept from the network it reaches for at every start (a closed
# network refuses it); --no-sandbox only as root, where Chromium does not start
# without it.
headless_chromium() {
  local profile status=0
  profile=$(mktemp -d)
  local root=()
  [ "$(id -u)" -eq 0 ] && root=(--no-sandbox)
  chromium --headless "${root[@]}" --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" "$@" || status=$?
  rm -rf "$profile"
  return "$status"
}
# What building Ostrel needs besides a compiler: Eigen (superposition), zlib
# (gzip inputs), gemmi and PEGTL (mmCIF, header-only).
build_packages=(cmake make libeigen3-dev zlib1g-dev gemmi-dev tao-pegtl-dev)
