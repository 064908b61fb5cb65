#!/usr/bin/env bash
# Icon, cursor and animated-cursor files from small Debian packages, a
# Windows library that holds no resources, and Windows libraries whose
# cursor groups a resource extractor writes out (libwine, the one large
# package: 100 MB, fetched once into the cache), for the tests that open,
# rewrite and compare real files nobody here wrote.
# Usage: scripts/fetch_samples.sh [dest]   (default: build/samples)
#
# Each .deb is fetched once with `apt-get download` into the cache
# ($PIXOLUNE_DEB_CACHE, else $XDG_CACHE_HOME/pixolune-samples, else
# ~/.cache/pixolune-samples), checked against its pinned SHA-256, and only
# the files the tests use are extracted to dest/<package>/<path in the
# package>. A package that cannot be had (no network, the pinned version no
# longer offered, a checksum that does not match) leaves dest/<package>.missing
# with the reason, and the tests that need its files skip with that reason.
# The script itself always ends with 0 so that the other tests still run.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="${1:-$here/build/samples}"
cache="${PIXOLUNE_DEB_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/pixolune-samples}"
mkdir -p "$dest" "$cache"
# apt's download user must be able to write into the cache.
chmod 0777 "$cache" 2>/dev/null || true

# package  version  SHA-256 of the .deb  files to extract (tar patterns)
samples=(
  "gdk-pixbuf-tests|2.42.10+dfsg-1+deb12u4|amd64|171a99bae12ef6196806a0ac2389ce800be8c2a8db86e9389eba031c7e99ee8d|./usr/libexec/installed-tests/gdk-pixbuf/test-animation.ani"
  "doublecmd-common|1.0.10-1|all|e1614d90a4cba89cb93393f8d10058d7831e0462be3f20c2c8d95f6c84a7d132|./usr/share/doublecmd/pixmaps/mainicon/papirus/doublecmd.ico ./usr/share/doublecmd/pixmaps/cursors/ArrowCopy.cur ./usr/share/doublecmd/pixmaps/folder-link_src.ico"
  "libsdl2-image-tests|2.6.3+dfsg-1|amd64|f6a34dab8c70baa595a44c705124359c7900ab8d0c5de42889a0714faec3d186|./usr/libexec/installed-tests/SDL2_image/sample.ico ./usr/libexec/installed-tests/SDL2_image/sample.cur"
  "shutter|0.99.2-4|all|5ca425689268296aac95984cdfc4d2c0b2f25237921f5b0fab3d9e3bcf46f702|./usr/share/shutter/resources/icons/drawing_tool/objects/Cursors/*.cur"
  "gcc-mingw-w64-x86-64-win32-runtime|12.2.0-14+deb12u1+25.2+b1|amd64|ca9f9450f4882d8afbc5331c8f59cbb2f4209a96c3107bec8efff6525de01fc7|./usr/lib/gcc/x86_64-w64-mingw32/12-win32/libssp-0.dll"
  "xrdp|0.9.21.1-1+deb12u3|amd64|e0120685af348bb576e2fd8638a736a60423e5721f7de9207d43a9db9b054590|./usr/share/xrdp/cursor0.cur ./usr/share/xrdp/cursor1.cur"
  "libwine|8.0~repack-4|amd64|512b715f32fccf2ebec2b63f23d9d83394d30e27cc5570a8ef92c5d3627ef305|./usr/lib/x86_64-linux-gnu/wine/x86_64-windows/user32.dll ./usr/lib/x86_64-linux-gnu/wine/x86_64-windows/comctl32.dll ./usr/lib/x86_64-linux-gnu/wine/x86_64-windows/ole32.dll ./usr/lib/x86_64-linux-gnu/wine/x86_64-windows/riched20.dll"
)

apt_opts=(-q -o Acquire::Retries=0 -o Acquire::http::Timeout=20 -o Acquire::https::Timeout=20)
updated=0

# apt-get download of package=version into the cache; apt's lists are
# refreshed once (as root) when the version is not known to them yet.
download() {
  local pkg="$1" ver="$2"
  (cd "$cache" && timeout 180 apt-get "${apt_opts[@]}" download "$pkg=$ver") >/dev/null 2>&1 && return 0
  if [ "$updated" = 0 ] && [ "$(id -u)" = 0 ]; then
    updated=1
    timeout 300 apt-get "${apt_opts[@]}" update >/dev/null 2>&1 || true
    (cd "$cache" && timeout 180 apt-get "${apt_opts[@]}" download "$pkg=$ver") >/dev/null 2>&1 && return 0
  fi
  return 1
}

for line in "${samples[@]}"; do
  IFS='|' read -r pkg ver arch sum files <<<"$line"
  rm -f "$dest/$pkg.missing"
  # apt-get download writes the epoch-less version with ':' and '+' as they are.
  deb="$cache/${pkg}_${ver}_${arch}.deb"
  if [ -f "$deb" ] && ! echo "$sum  $deb" | sha256sum -c --status; then
    rm -f "$deb"
  fi
  if [ ! -f "$deb" ] && ! download "$pkg" "$ver"; then
    echo "$pkg $ver could not be fetched with apt-get download (no network, or that version is no longer offered)" \
      >"$dest/$pkg.missing"
    echo "fetch_samples: $(cat "$dest/$pkg.missing")"
    continue
  fi
  if ! echo "$sum  $deb" | sha256sum -c --status; then
    echo "$pkg $ver: the downloaded .deb does not have the pinned SHA-256 $sum" >"$dest/$pkg.missing"
    echo "fetch_samples: $(cat "$dest/$pkg.missing")"
    rm -f "$deb"
    continue
  fi
  rm -rf "${dest:?}/$pkg"
  mkdir -p "$dest/$pkg"
  # The patterns are split on blanks but not expanded by the shell.
  set -f
  # shellcheck disable=SC2086
  dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$dest/$pkg" --wildcards --no-same-owner $files
  ok=$?
  set +f
  if [ "$ok" != 0 ]; then
    echo "$pkg $ver: the expected files are not in the package" >"$dest/$pkg.missing"
    echo "fetch_samples: $(cat "$dest/$pkg.missing")"
    continue
  fi
  echo "fetch_samples: $pkg $ver ready"
done
exit 0
