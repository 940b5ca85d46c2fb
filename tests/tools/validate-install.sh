#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR) and checks what a desktop
# will read: the menu entry with desktop-file-validate, the AppStream file with
# appstreamcli, and that the entry, the icons and the AppStream file name the
# same program and the same id.
# Usage: tests/tools/validate-install.sh [BUILD_DIR]
set -uo pipefail
build=${1:-build}
. "$(dirname "$0")/../lib/checks.sh"
id=com.kx3300.Settings
prefix=/usr/local
stage=$(cd "$build" && pwd)/install-check
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL cmake --install"; exit 1; }

root=$stage$prefix
desktop=$root/share/applications/$id.desktop
metainfo=$root/share/metainfo/$id.metainfo.xml

check "program installed: bin/Settings" test -x "$root/bin/Settings"
check "menu entry installed: share/applications/$id.desktop" test -f "$desktop"
check "AppStream file installed: share/metainfo/$id.metainfo.xml" test -f "$metainfo"
for size in 16x16 32x32 64x64 128x128 256x256; do
  check "icon installed: share/icons/hicolor/$size/apps/$id.png" test -f "$root/share/icons/hicolor/$size/apps/$id.png"
done
check "icon installed: share/icons/hicolor/scalable/apps/$id.svg" test -f "$root/share/icons/hicolor/scalable/apps/$id.svg"

echo "--- desktop-file-validate $desktop"
check "desktop-file-validate" desktop-file-validate "$desktop"
echo "--- appstreamcli validate --no-net --pedantic $metainfo"
check "appstreamcli validate" appstreamcli validate --no-net --pedantic "$metainfo"

exec_path=$(sed -n 's/^Exec=//p' "$desktop")
check "the entry starts the installed program ($exec_path)" test -x "$stage$exec_path"
check "the entry's icon is the themed icon $id" grep -qx "Icon=$id" "$desktop"
check "the AppStream file launches $id.desktop" grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"
check "the AppStream id is $id" grep -q "<id>$id</id>" "$metainfo"
version=$("$root/bin/Settings" --version | sed -n 's/^Settings //p')
check "the AppStream release is the program's version ($version)" grep -q "<release version=\"$version\"" "$metainfo"
report validate-install
