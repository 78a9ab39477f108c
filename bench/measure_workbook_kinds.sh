#!/bin/sh
# xls2bin of the same 65,535-goods workbook as .xls, .xlsx and .ods, and LibreOffice turning the
# .xlsx into CSV, interleaved in one run so that outside load hits all alike:
#   xls2bin.xlsx   rx90conv xls2bin goods.xlsx        against  xls2bin.xls   (goal <= 3x)
#   soffice.csv    soffice --convert-to csv goods.xlsx          against  xls2bin.xlsx (goal >= 5x)
# goods.xls and goods.xlsx are what rx90conv bin2xls writes of the database (make_register_files;
# its .xlsx holds inline texts); goods.ods and lo.xlsx (shared texts) are LibreOffice's conversions
# of goods.xls (skipped, with the CSV case, when soffice is not installed).
#
#   bench/measure_workbook_kinds.sh [BUILD_DIR] [RUNS]      (defaults: build, 5)
#
# Needs GNU time (/usr/bin/time; Debian package "time").
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-5}
. "$root/bench/measure_common.sh"

rx90conv="$build/src/cli/rx90conv"
make_files="$build/bench/make_register_files"
require_built "$rx90conv" "$make_files"
soffice=$(command -v soffice || true)

work=$(mktemp -d "${TMPDIR:-/tmp}/rx90_kinds.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
# LibreOffice's profile goes with the work folder, so a user's own is never touched.
profile="-env:UserInstallation=file://$work/profile"

"$make_files" goods "$work/goods.bin" 65535
env LANG=uk_UA.UTF-8 "$rx90conv" bin2xls "$work/goods.bin" "$work/goods.xls"
env LANG=uk_UA.UTF-8 "$rx90conv" bin2xls "$work/goods.bin" "$work/goods.xlsx"
kinds="xls xlsx"
if [ -n "$soffice" ]; then
    "$soffice" "$profile" --headless --convert-to ods --outdir "$work" "$work/goods.xls" \
        >/dev/null 2>&1
    mkdir "$work/lo"
    "$soffice" "$profile" --headless --convert-to xlsx --outdir "$work/lo" "$work/goods.xls" \
        >/dev/null 2>&1
    mv "$work/lo/goods.xlsx" "$work/goods.lo.xlsx"
    kinds="$kinds lo.xlsx ods"
fi
for kind in $kinds; do
    env LANG=uk_UA.UTF-8 "$rx90conv" xls2bin "$work/goods.$kind" "$work/from-$kind.bin"
    cmp -s "$work/goods.bin" "$work/from-$kind.bin" ||
        echo "note: the .$kind workbook gave a database unlike the original" >&2
done
echo "workbooks: .xls $(stat -c %s "$work/goods.xls"), .xlsx $(stat -c %s "$work/goods.xlsx")" \
    "${soffice:+, .ods $(stat -c %s "$work/goods.ods")} bytes; $runs runs each on $(nproc) CPUs," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"

i=0
while [ "$i" -lt "$runs" ]; do
    for kind in $kinds; do
        measure "xls2bin.$kind" env LANG=uk_UA.UTF-8 "$rx90conv" xls2bin "$work/goods.$kind" \
            "$work/out.bin"
    done
    if [ -n "$soffice" ]; then
        measure soffice.csv "$soffice" "$profile" --headless --convert-to csv --outdir \
            "$work/csv" "$work/goods.xlsx"
    fi
    i=$((i + 1))
done

printf '%-15s %17s %17s %17s %19s\n' "" "wall s" "user s" "sys s" "max RSS MiB"
printf '%-15s %8s %8s %8s %8s %8s %8s %9s %9s\n' "" median min median min median min median min
names=""
for kind in $kinds; do names="$names xls2bin.$kind"; done
[ -n "$soffice" ] && names="$names soffice.csv"
for name in $names; do
    report "$name" 15
done

median() { summary "$work/$1" 1 | cut -d' ' -f1; }
ratio() {
    echo "$1 / $2: $(echo "$(median "$1") $(median "$2")" |
        awk '{ printf "%.2f", ($2 > 0) ? $1 / $2 : 0 }')x ($3)"
}
ratio xls2bin.xlsx xls2bin.xls "goal <= 3x"
[ -n "$soffice" ] && ratio xls2bin.lo.xlsx xls2bin.xls "goal <= 3x"
[ -n "$soffice" ] && ratio xls2bin.ods xls2bin.xls "no goal"
[ -n "$soffice" ] && ratio soffice.csv xls2bin.xlsx "goal >= 5x"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
