#!/usr/bin/env bash
# Shared set-up of ./run.sh and ./test.sh: Debian packages, configure, build.
# Usage: scripts/setup.sh [build-dir] [extra cmake args...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$here/build}"
shift || true

# What building and running the editor needs (./run.sh installs these only):
# the compiler and build tools, Qt (with the image plug-ins, SVG's among
# them: launchers and icon themes draw SVG pictures), and the fonts,
# file-type icons and MIME data the program shows.
base_packages=(
  build-essential cmake ninja-build ccache pkg-config python3
  qt6-base-dev qt6-image-formats-plugins libqt6svg6 libgl-dev
  fonts-dejavu-core fonts-liberation adwaita-icon-theme shared-mime-info
)
# What the tests, the benchmarks and the fuzz replays need on top: the test
# and benchmark frameworks, the independent tools the tests compare against,
# the packages their sample files come from, a private print scheduler and a
# virtual X server, and the dictionary of the spelling check.
test_packages=(
  libgtest-dev libbenchmark-dev libpng-dev libuemf-dev
  icoutils imagemagick libmagickcore-6.q16-6-extra netpbm giflib-tools libjpeg-turbo-progs gifsicle
  libwmf-bin fig2dev ghostscript python3-pil python3-clang-14 hunspell hunspell-en-us
  poppler-utils pngcheck libtiff-tools
  cups-daemon cups-client
  xvfb x11-utils xclip bc openbox
  nsis-common wx3.2-examples
  python3-gi gir1.2-gdkpixbuf-2.0
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
)
# PIXOLUNE_PACKAGES=base (./run.sh) checks the first list only; the default
# checks both.
packages=("${base_packages[@]}")
[ "${PIXOLUNE_PACKAGES:-all}" = base ] || packages+=("${test_packages[@]}")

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
