#!/bin/sh
# Installs the Debian packages that building and testing need and that are missing: among them,
# librsvg2-bin draws the icon's sizes, bash-completion runs the completion's test, and
# tools/package-check.sh builds the Debian package (dpkg-dev, file) and checks it (lintian,
# desktop-file-utils, appstream, shared-mime-info, libglib2.0-bin's gio, man-db).
set -e
packages="cmake ninja-build g++ pkg-config clang-format qt6-base-dev libgsf-1-dev liborcus-dev libxlsxwriter-dev zlib1g-dev libfreexl-dev googletest libgtest-dev libbenchmark-dev libsqlite3-dev xvfb xdotool imagemagick fonts-dejavu-core qt6-translations-l10n libxcb1-dev libqt6sql6-sqlite librsvg2-bin bash-completion dpkg-dev file lintian desktop-file-utils appstream shared-mime-info libglib2.0-bin man-db"
missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
[ -z "$missing" ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing:$missing"
$sudo apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
