#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Safe to run again: it installs only what is missing and says what that is.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libxcb1-dev libfontconfig-dev
  libjpeg62-turbo-dev
  libgtest-dev
  fonts-dejavu-core fonts-liberation
)
case "${1:-}" in
  --bench) packages+=(valgrind xvfb openbox x11-utils xdotool imagemagick libxcb-xtest0-dev) ;;
  --screenshots) packages+=(xvfb openbox xdotool imagemagick) ;;
  --validate) packages+=(desktop-file-utils appstream) ;;
  --e2e) packages+=(xvfb openbox xdotool x11-utils imagemagick) ;;
  --a11y) packages+=(xvfb openbox xdotool dbus at-spi2-core python3-pyatspi) ;;
  --fuzz) packages+=(clang libclang-rt-14-dev) ;;  # clang with libFuzzer
  --memcheck) packages+=(valgrind) ;;
  # The storm on a real X server: openbox for `make test`, every manager for `make xstorm`.
  --xstorm) packages+=(xvfb openbox xdotool wmctrl x11-utils imagemagick python3 dbus) ;;
  --xstorm-all) packages+=(xvfb openbox xdotool wmctrl x11-utils imagemagick python3 dbus xfwm4 mutter kwin-x11 icewm
    xwayland kwin-wayland util-linux mount iproute2) ;;
  # The desktop tier: the window managers people use (kwin with its Breeze
  # decoration, so that it draws frames), session buses for those that want one,
  # Xorg's dummy driver for two screens side by side, weston with XWayland, and
  # GNOME's and Plasma's Wayland sessions (mutter, kwin-wayland) with XWayland,
  # run in a namespace of their own (unshare and mount from util-linux and mount,
  # ip from iproute2), wmctrl to reach their window managers.
  --desktops) packages+=(xvfb openbox xdotool wmctrl x11-utils x11-xserver-utils imagemagick dbus dbus-x11
    xfwm4 mutter kwin-x11 kwin-style-breeze icewm i3-wm fluxbox pekwm
    xserver-xorg-core xserver-xorg-video-dummy
    weston xwayland at-spi2-core python3-pyatspi
    kwin-wayland util-linux mount iproute2) ;;
  # make deb and tests/tools/deb-check.sh: CPack's DEB generator needs dpkg-shlibdeps
  # and file; the check runs lintian and the installed program under Xvfb.
  --deb) packages+=(dpkg-dev file lintian xvfb openbox xdotool x11-utils imagemagick) ;;
  # The Windows build (scripts/windows-toolchain.sh, make windows): the MinGW-w64
  # cross compiler in its posix-threads variant (std::thread, std::mutex), its
  # tools, nasm (libjpeg-turbo's SIMD code), Qt's host tools of the same version
  # as the Qt it builds (moc, rcc and uic run on Linux), GoogleTest's sources,
  # dpkg-dev for apt-get source; wine64 with Xvfb and openbox to run the result,
  # and NSIS for the installer.
  --windows) packages+=(g++-mingw-w64-x86-64-posix mingw-w64-tools nasm qt6-base-dev-tools googletest dpkg-dev
    wine64 nsis xvfb openbox xdotool x11-utils imagemagick) ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
