#!/bin/bash
# Builds the Debian package from a build tree and checks it as a user's machine would take it:
# lintian finds no errors, the desktop entry and the AppStream data validate, and from the files
# the package unpacks into a scratch root (dpkg -x: no root needed, nothing installed) rx90conv
# prints its version and help, the manual pages render, shared-mime-info tells the register's
# goods database from its sales report by their content, the desktop offers the window for them
# and for workbooks, and the window opens a file given on its command line under Xvfb.
#
#   tools/package-check.sh [BUILD_DIR]      (default: build)
#
# What it made stays in BUILD_DIR/package-check: the package, lintian's report, and the
# screenshot of the window (window.png).
set -euo pipefail

cd "$(dirname "$0")/.."
fixtures=$(pwd)/tests/fixtures
build=$(realpath "${1:-build}")
out=$build/package-check

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { echo "--- $*"; }

missing=""
for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli \
    update-mime-database update-desktop-database gio man Xvfb xdotool import; do
    command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
[ -z "$missing" ] || fail "missing$missing; install them with ./tools/install-deps.sh"

rm -rf "$out"
mkdir -p "$out"

step "building the package"
(cd "$build" && cpack -G DEB -B "$out/deb") >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log" >&2; fail "cpack failed"; }
debs=("$out"/deb/rx90_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single rx90_*.deb"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
[ "$(basename "$deb")" = "rx90_${version}_${arch}.deb" ] || fail "the package is named $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6core6 libqt6widgets6 qt6-qpa-plugins; do
    [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
        fail "the package does not depend on $library: $depends"
done
echo "$(basename "$deb"): Depends: $depends"

step "lintian"
# Errors fail; warnings and notes are listed for the record.
lintian --allow-root --fail-on error --display-level ">=info" "$deb" \
    >"$out/lintian.txt" 2>&1 || { cat "$out/lintian.txt" >&2; fail "lintian found errors"; }
cat "$out/lintian.txt"

step "unpacking into a scratch root"
root=$out/root
dpkg -x "$deb" "$root"
share=$root/usr/share
desktop=$(find "$share/applications" -name '*.desktop')
metainfo=$(find "$share/metainfo" -name '*.metainfo.xml')
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
for binary in rx90 rx90conv; do
    libraries=$(ldd "$root/usr/bin/$binary")
    [[ $libraries != *"not found"* ]] || fail "$binary needs a library that is not there: $libraries"
done

step "rx90conv from the package"
rx90conv=$root/usr/bin/rx90conv
"$rx90conv" --version >"$out/version.txt" || fail "rx90conv --version failed"
grep -q "^rx90conv .* $version\$" "$out/version.txt" ||
    fail "rx90conv --version does not print $version: $(cat "$out/version.txt")"
"$rx90conv" --help >"$out/help.txt" || fail "rx90conv --help failed"
grep -q '^  rx90conv xls2bin' "$out/help.txt" || fail "rx90conv --help lists no commands"
for page in man1/rx90conv man1/rx90 uk/man1/rx90conv uk/man1/rx90; do
    [ -n "$(MANWIDTH=80 man -l "$share/man/$page.1.gz" 2>/dev/null)" ] ||
        fail "the manual page $page does not render"
done

step "the register's files by their content"
files=$out/files
mkdir "$files"
# A real goods database, made by the packaged rx90conv, and a period report of one record (its
# counters, then a goods item block, as the command-line tests have it).
# The workbook has decimal commas, as typed under a Ukrainian locale.
LC_ALL=uk_UA.UTF-8 "$rx90conv" xls2bin "$fixtures/goods/lo-goods-text.xls" "$files/goods.bin" ||
    fail "rx90conv xls2bin failed"
bytes() {
    local i
    for ((i = 0; i < ${#1}; i += 2)); do
        printf "\\x${1:i:2}"
    done
}
{
    printf 'RX90GDPR'
    bytes 4205e80300000000000000000000d62e00000000000000000000
    bytes 01010050000000000000000000000000e8030000e2040000000000000000d1e8f02c2022d2e22200
} >"$files/report.bin"
"$rx90conv" show "$files/report.bin" >"$out/report.csv" ||
    fail "rx90conv show does not read the report: $(cat "$out/report.csv")"
head -c 4096 /dev/urandom >"$files/other.bin"
# Renamed, so that only the content can tell them.
cp "$files/goods.bin" "$files/kasa"
cp "$files/report.bin" "$files/zvit.dat"

# The system's MIME database and desktop entries, with the package's on top; nothing of the
# user's. The desktop lists an application only when its program is on the PATH.
update-mime-database "$share/mime" >/dev/null 2>&1 || fail "update-mime-database failed"
update-desktop-database "$share/applications"
xdg() {
    env PATH="$root/usr/bin:$PATH" XDG_DATA_DIRS="$share:/usr/share" XDG_DATA_HOME="$out/xdg-data" \
        XDG_CONFIG_HOME="$out/xdg-config" XDG_CONFIG_DIRS="$out/xdg-config" "$@"
}
content_type() {
    xdg gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}
expect_type() {
    local got
    got=$(content_type "$1")
    [ "$got" = "$2" ] || fail "$(basename "$1") is taken for $got, not $2"
    echo "$(basename "$1"): $got"
}
expect_type "$files/goods.bin" application/x-rx90-goods-database
expect_type "$files/kasa" application/x-rx90-goods-database
expect_type "$files/report.bin" application/x-rx90-sales-report
expect_type "$files/zvit.dat" application/x-rx90-sales-report
[ "$(content_type "$files/other.bin")" != application/x-rx90-goods-database ] ||
    fail "any .bin is taken for a goods database"
desktop_id=$(basename "$desktop")
for type in application/x-rx90-goods-database application/vnd.ms-excel \
    application/vnd.openxmlformats-officedocument.spreadsheetml.sheet \
    application/vnd.oasis.opendocument.spreadsheet; do
    # Whole output first: grep -q leaving early would break gio's pipe, and pipefail would tell.
    offered=$(xdg gio mime "$type")
    grep -q "^[[:space:]]*$desktop_id\$" <<<"$offered" ||
        fail "the desktop does not offer $desktop_id for $type: $offered"
done
echo "$desktop_id is offered for the goods database and the workbooks"

step "the window from the package under Xvfb"
mkdir -p "$out/home" "$out/runtime"
chmod 700 "$out/runtime"
xvfb_pid=""
app_pid=""
cleanup() {
    [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$out/display" ] && break
    sleep 0.1
done
[ -s "$out/display" ] || fail "Xvfb did not start"
display=":$(head -n 1 "$out/display")"
(cd "$out/home" && exec env -i PATH="$root/usr/bin:/usr/bin:/bin" DISPLAY="$display" \
    HOME="$out/home" XDG_RUNTIME_DIR="$out/runtime" XDG_DATA_DIRS="$share:/usr/share" \
    LANG=uk_UA.UTF-8 QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1 \
    rx90 -geometry 1100x700+0+0 "$files/kasa" >"$out/rx90.log" 2>&1) &
app_pid=$!
# The window names the file it opened; xdotool's own name search reads the Latin-1 title, so
# each window's UTF-8 name is compared.
title="kasa — Каса Dorvel RX90"
opened() {
    local id
    for id in $(DISPLAY=$display xdotool search --onlyvisible --name '.' 2>/dev/null); do
        [ "$(DISPLAY=$display LC_ALL=C.UTF-8 xdotool getwindowname "$id")" = "$title" ] && return 0
    done
    return 1
}
for _ in $(seq 300); do
    kill -0 "$app_pid" 2>/dev/null || { cat "$out/rx90.log" >&2; fail "rx90 exited"; }
    opened && break
    sleep 0.1
done
opened || { import -display "$display" -window root "$out/window.png" || true
    fail "no window titled \"$title\" (screenshot: $out/window.png)"; }
# Time to paint the grid.
sleep 2
import -display "$display" -window root -crop 1100x700+0+0 +repage "$out/window.png"
echo "the window opened $files/kasa: $out/window.png"

echo "PASS: $(basename "$deb") builds, passes lintian without errors and installs and runs"
