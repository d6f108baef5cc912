#!/usr/bin/env bash
# One entry for setting up, building, starting and testing the project on
# Debian 12.
#   ./build.sh run [zel|velmox] [args...]  install what is missing, build, start the program
#   ./build.sh test                        install what is missing, build, run every test
#   ./build.sh build                       install what is missing, build
set -euo pipefail
cd "$(dirname "$0")"

# Debian packages the build, the programs and the tests need.
PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  libwxgtk3.2-dev
  libgtest-dev libgmock-dev
  libsodium-dev
  xvfb xauth
  python3
)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
}

BUILD_DIR=${ZEL_BUILD_DIR:-build}

build() {
  install_packages
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

cmd=${1:-run}
shift || true
case "$cmd" in
  build)
    build
    ;;
  run)
    build
    prog=zel
    if [ "${1:-}" = zel ] || [ "${1:-}" = velmox ]; then prog=$1; shift; fi
    tools/install-user-files.sh
    exec "$BUILD_DIR/bin/$prog" "$@"
    ;;
  test)
    build
    # Display tests need an X server; one private Xvfb serves the whole run.
    xvfb-run -a -s "-screen 0 1280x1024x24" \
      ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)"
    ;;
  *)
    echo "usage: $0 run [zel|velmox] [args] | test | build" >&2
    exit 2
    ;;
esac
