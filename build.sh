#!/usr/bin/env bash
# One entry for setting up, building, starting and testing the project on
# Debian 12.
#   ./build.sh run [zel|velmox] [args...]  install what is missing, build, start the program
#   ./build.sh test                        install what is missing, build, run every test
#   ./build.sh build                       install what is missing, build
#   ./build.sh sanitize [all]              install what is missing, build the test programs of the
#                                          lower layers (base, model, linking, master and the test
#                                          support) with AddressSanitizer and UndefinedBehaviorSanitizer
#                                          and run them; with "all" every program and every test
# ZEL_BUILD_DIR (default build) and ZEL_SANITIZE_BUILD_DIR (default build-sanitize) choose the
# build directories, ZEL_JOBS the number of parallel jobs (default: all processors).
set -euo pipefail
cd "$(dirname "$0")"

# Debian packages the build, the programs and the tests need.
PACKAGES=(
  cmake ninja-build g++ pkg-config ccache clang-format
  libwxgtk3.2-dev
  libgtest-dev libgmock-dev
  libsodium-dev
  xvfb xauth
  libcairo2-dev poppler-utils
  python3 python3-canmatrix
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
SANITIZE_BUILD_DIR=${ZEL_SANITIZE_BUILD_DIR:-build-sanitize}
JOBS=${ZEL_JOBS:-$(nproc)}
# Layers whose tests the sanitizer run covers by default (labels of tests/<layer>/).
SANITIZE_LAYERS=(base model linking master support)

# configure DIR [cmake options...]: set up DIR once; options are applied when they change.
configure() {
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  elif [ $# -gt 0 ]; then
    cmake "$dir" "$@" >/dev/null
  fi
}

build() {
  install_packages
  configure "$BUILD_DIR"
  cmake --build "$BUILD_DIR" --parallel "$JOBS"
}

# Display tests need an X server; one private Xvfb serves the whole run.
run_tests() {
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$1" --output-on-failure --parallel "$JOBS" "${@:2}"
}

sanitize() {
  install_packages
  configure "$SANITIZE_BUILD_DIR" -DZEL_SANITIZE=ON
  if [ "${1:-}" = all ]; then
    cmake --build "$SANITIZE_BUILD_DIR" --parallel "$JOBS"
    run_tests "$SANITIZE_BUILD_DIR"
    return
  fi
  # Only these layers' test programs and the libraries they link.
  local targets=() labels=()
  for layer in "${SANITIZE_LAYERS[@]}"; do
    if ninja -C "$SANITIZE_BUILD_DIR" -t query "zel_tests_$layer" >/dev/null 2>&1; then
      targets+=("zel_tests_$layer")
      labels+=("$layer")
    fi
  done
  cmake --build "$SANITIZE_BUILD_DIR" --parallel "$JOBS" --target "${targets[@]}"
  local IFS='|'
  run_tests "$SANITIZE_BUILD_DIR" -L "^(${labels[*]})\$"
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
    run_tests "$BUILD_DIR"
    ;;
  sanitize)
    sanitize "${1:-}"
    ;;
  *)
    echo "usage: $0 run [zel|velmox] [args] | test | build | sanitize [all]" >&2
    exit 2
    ;;
esac
