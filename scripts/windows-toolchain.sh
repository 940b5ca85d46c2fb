#!/usr/bin/env bash
# The libraries the Windows build links, built once for 64-bit Windows with
# MinGW-w64 from Debian's own sources: a static Qt (Core, Gui, Widgets, Test and
# the Windows platform plugin), libjpeg-turbo (the libjpeg 6.2 interface, as on
# Linux) and GoogleTest. They go into
#   ${SETTINGS_WINDOWS_CACHE:-~/.cache/settings-windows}/<key>/prefix
# where the key names the versions of the sources and of the compiler and a hash
# of every flag below: a change of either builds anew into a new folder, a second
# run with nothing changed finds the finished folder and does nothing.
#
#   scripts/windows-toolchain.sh            build what is missing, print the prefix
#   scripts/windows-toolchain.sh --prefix   print the prefix if it is built, else fail
#   scripts/windows-toolchain.sh --key      print the key alone
#
# The first run takes about half an hour on two cores (Qt is most of it); the
# compilers run under nice (NICE, default 10) and JOBS at once (default nproc).
# Everything but the final prefix goes to stderr and to <key>/build.log.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache_root="${SETTINGS_WINDOWS_CACHE:-$HOME/.cache/settings-windows}"
jobs="${JOBS:-$(nproc)}"
nice_level="${NICE:-10}"
toolchain_file="$here/cmake/mingw-w64.cmake"
mode="${1:-build}"

# ---- What is built, and how ---------------------------------------------------
# Qt: static, bundled third-party code (zlib, libpng, pcre2, harfbuzz,
# double-conversion) so the program needs no DLL of them, and nothing the page
# does not use. Debian's source has no wintab.h, hence no tablet events; no
# OpenGL, hence no dynamic GL. No JPEG in Qt: the program decodes its photograph
# with libjpeg-turbo, and Qt's bundled libjpeg would clash with it in one static
# link.
qt_flags=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_icu=OFF -DFEATURE_fontconfig=OFF -DFEATURE_freetype=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_testlib=ON -DFEATURE_widgets=ON
)
# libjpeg-turbo: static, the libjpeg 6.2 interface (libjpeg62-turbo on Linux),
# with its SIMD code (nasm), without the TurboJPEG interface or the tools.
jpeg_flags=(
  -DCMAKE_BUILD_TYPE=Release
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON
  -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON -DWITH_JPEG8=OFF -DWITH_JPEG7=OFF
)
gtest_flags=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
)

log() { printf '%s\n' "$*" >&2; }
die() { log "windows-toolchain: $*"; exit 1; }

source_version() {  # the Debian source version behind an installed package
  dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null
}

# ---- The key ------------------------------------------------------------------
compute_key() {  # sets QT_VERSION, JPEG_VERSION, GTEST_VERSION and key
  local gcc_ver flags_hash
  QT_VERSION="$(source_version qt6-base-dev-tools)"   # the host tools and the Qt built must agree
  JPEG_VERSION="$(source_version libjpeg62-turbo-dev)"
  GTEST_VERSION="$(source_version googletest)"
  gcc_ver="$(x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null || true)"
  [ -n "$QT_VERSION" ] && [ -n "$JPEG_VERSION" ] && [ -n "$GTEST_VERSION" ] && [ -n "$gcc_ver" ] ||
    return 1
  # The flags and the compiler settings of the toolchain file (its comments aside).
  flags_hash="$( { printf '%s\n' "${qt_flags[@]}" -- "${jpeg_flags[@]}" -- "${gtest_flags[@]}"
                   grep -v '^[[:space:]]*#' "$toolchain_file"; } | sha256sum | cut -c1-10)"
  key="$(printf 'qt%s-jpeg%s-gtest%s-gcc%s-%s' "${QT_VERSION%%+*}" "${JPEG_VERSION#*:}" \
         "${GTEST_VERSION%%-*}" "$gcc_ver" "$flags_hash" | tr -c 'A-Za-z0-9.+_-' '_')"
}

if [ "$mode" = --key ] || [ "$mode" = --prefix ]; then
  compute_key || die "the Windows packages are missing: run scripts/install-deps.sh --windows"
  if [ "$mode" = --key ]; then echo "$key"; exit 0; fi
  [ -f "$cache_root/$key/prefix/.complete" ] || die "not built yet: run make windows-toolchain"
  echo "$cache_root/$key/prefix"
  exit 0
fi
[ "$mode" = build ] || die "unknown option $mode"

bash "$here/scripts/install-deps.sh" --windows >&2
compute_key || die "the Windows packages did not install"
dir="$cache_root/$key"
prefix="$dir/prefix"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$dir"
# One build per key at a time; a second caller waits for the first.
exec 9>"$dir/.lock"
if ! flock -n 9; then
  log "windows-toolchain: another run is building $key; waiting for it"
  flock 9
fi
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

exec 3>&1 1>&2                      # keep stdout for the prefix alone
exec > >(tee -a "$dir/build.log") 2>&1
log "windows-toolchain: building $key into $dir ($(date -u '+%F %T') UTC)"
started=$SECONDS

# ---- Sources ------------------------------------------------------------------
# apt-get source needs deb-src lines; add them for the suites the system already
# uses (a file of its own, removed by nothing: it only adds source indexes).
if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package: qt6-base'; then
  src_list=/etc/apt/sources.list.d/settings-deb-src.sources
  log "windows-toolchain: adding deb-src lines ($src_list)"
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$src_list" >/dev/null
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $sudo tee /etc/apt/sources.list.d/settings-deb-src.list >/dev/null
  fi
  $sudo apt-get update -qq
fi

rm -rf "$dir/src" "$dir/build" "$prefix"
mkdir -p "$dir/src" "$dir/build" "$prefix"
cd "$dir/src"
apt-get source -qq "qt6-base=$QT_VERSION" "libjpeg-turbo=$JPEG_VERSION" ||
  die "apt-get source failed"
qt_src="$(find "$dir/src" -maxdepth 1 -type d -name 'qt6-base-*' | head -1)"
jpeg_src="$(find "$dir/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -1)"
[ -f "$qt_src/CMakeLists.txt" ] && [ -f "$jpeg_src/CMakeLists.txt" ] || die "sources not unpacked"
[ -f /usr/src/googletest/CMakeLists.txt ] || die "/usr/src/googletest is missing (package googletest)"

# The compilers at NICE, not above it when this script already runs niced.
nice_step=$(( nice_level - $(nice) ))
[ "$nice_step" -ge 0 ] || nice_step=0

export SETTINGS_WINDOWS_PREFIX="$prefix"
build() {  # name source-dir flags...
  local name="$1" src="$2"; shift 2
  log "windows-toolchain: $name: configure"
  nice -n "$nice_step" cmake -G Ninja -S "$src" -B "$dir/build/$name" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
  log "windows-toolchain: $name: build ($jobs jobs, nice $nice_level)"
  nice -n "$nice_step" cmake --build "$dir/build/$name" -j "$jobs"
  cmake --install "$dir/build/$name" >/dev/null
  log "windows-toolchain: $name: installed after $((SECONDS - started)) s"
}
build libjpeg-turbo "$jpeg_src" "${jpeg_flags[@]}"
build googletest /usr/src/googletest "${gtest_flags[@]}"
build qtbase "$qt_src" "${qt_flags[@]}"

# The sources and the build trees are not needed again; the log stays.
rm -rf "$dir/src" "$dir/build"
{
  echo "key=$key"
  echo "built=$(date -u '+%F %T') UTC"
  echo "seconds=$((SECONDS - started))"
} > "$prefix/.complete"
log "windows-toolchain: done in $((SECONDS - started)) s, $(du -sh "$prefix" | cut -f1) in $prefix"
echo "$prefix" >&3
