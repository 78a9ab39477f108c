#!/bin/sh
# xls2bin on the largest goods workbook in each kind we read, interleaved so that outside load
# hits all alike: the .xls that bin2xls writes of 65,535 goods (make_register_files), and the
# same workbook saved as .xlsx and .ods by LibreOffice. Every kind must give the same goods file.
#
#   bench/measure_workbook_kinds.sh [BUILD_DIR] [RUNS]      (defaults: build, 5)
#
# Needs GNU time and soffice (libreoffice-calc-nogui).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-5}
. "$root/bench/measure_common.sh"

rx90conv="$build/src/cli/rx90conv"
make_files="$build/bench/make_register_files"
for tool in "$rx90conv" "$make_files"; do
    [ -x "$tool" ] || { echo "$tool is not built: cmake --build $build" >&2; exit 1; }
done
command -v soffice >/dev/null || { echo "soffice is missing" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/rx90_kinds.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

"$make_files" goods "$work/goods.bin" 65535
env LANG=uk_UA.UTF-8 "$rx90conv" bin2xls "$work/goods.bin" "$work/goods.xls"
for filter in 'xlsx:Calc MS Excel 2007 XML' 'ods:calc8'; do
    soffice -env:UserInstallation="file://$work/profile" --headless --convert-to "$filter" \
        --outdir "$work" "$work/goods.xls" >/dev/null 2>&1
done
echo "workbook: .xls $(stat -c %s "$work/goods.xls"), .xlsx $(stat -c %s "$work/goods.xlsx")," \
    ".ods $(stat -c %s "$work/goods.ods") bytes; $runs runs each on $(nproc) CPUs," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"

i=0
while [ "$i" -lt "$runs" ]; do
    for kind in xls xlsx ods; do
        measure "$kind" env LANG=uk_UA.UTF-8 "$rx90conv" xls2bin "$work/goods.$kind" "$work/$kind.bin"
    done
    i=$((i + 1))
done
for kind in xlsx ods; do
    cmp -s "$work/xls.bin" "$work/$kind.bin" || echo "note: .$kind gave another goods file" >&2
done

printf '%-5s %17s %17s %17s %19s\n' "" "wall s" "user s" "sys s" "max RSS MiB"
printf '%-5s %8s %8s %8s %8s %8s %8s %9s %9s\n' "" median min median min median min median min
for kind in xls xlsx ods; do
    report "$kind" 5
done
xls=$(summary "$work/xls" 1 | cut -d' ' -f1)
for kind in xlsx ods; do
    other=$(summary "$work/$kind" 1 | cut -d' ' -f1)
    echo "$kind / xls: $(echo "$other $xls" | awk '{ printf "%.2f", ($2 > 0) ? $1 / $2 : 0 }')x" \
        "(medians $other / $xls s)"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
