#!/usr/bin/env bash
# Shared set-up of ./run.sh and ./test.sh: Debian packages, configure, build.
# Usage: scripts/setup.sh [build-dir] [extra cmake args...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$here/build}"
shift || true

# Packages the build needs, then the independent tools the tests compare against.
packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-image-formats-plugins libgl-dev
  libgtest-dev libbenchmark-dev fonts-dejavu-core fonts-liberation
  icoutils imagemagick libmagickcore-6.q16-6-extra netpbm giflib-tools libjpeg-turbo-progs gifsicle
  libwmf-bin fig2dev ghostscript python3 python3-pil python3-clang-14 libpng-dev libuemf-dev
  poppler-utils pngcheck libtiff-tools adwaita-icon-theme shared-mime-info
  cups-daemon cups-client
  xvfb x11-utils xclip bc openbox
  nsis-common wx3.2-examples
  python3-gi gir1.2-gdkpixbuf-2.0
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  if [ "$(id -u)" = 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "Missing packages. Run as root:"
    echo "  apt-get install -y ${missing[*]}"
    exit 1
  fi
fi

jobs="${PIXOLUNE_JOBS:-$(nproc 2>/dev/null || echo 2)}"
generator=()
[ -f "$build_dir/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$here" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build_dir" -j "$jobs"
