#!/bin/sh
# Whole-process figures for the register's files: wall time, CPU time and peak resident memory of
#   bin2xls      rx90conv bin2xls GOODS.bin OUT.xls   65,535 goods, 100 groups, 20 discounts
#   bin2xlsx     rx90conv bin2xls GOODS.bin OUT.xlsx  75,000 goods, 100 groups, 20 discounts
#   show-goods   rx90conv show GOODS.bin              75,000 goods, 100 groups, 20 discounts
#   show-report  rx90conv show REPORT.bin             75,000 period and shift records
# each run several times (interleaved); prints median and min of each figure.
#
#   bench/measure_register_files.sh [BUILD_DIR] [RUNS]      (defaults: build, 5)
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

work=$(mktemp -d "${TMPDIR:-/tmp}/rx90_register.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

"$make_files" goods "$work/goods65535.bin" 65535
"$make_files" goods "$work/goods75000.bin" 75000
"$make_files" report "$work/report75000.bin" 75000
echo "files: $(stat -c %s "$work/goods65535.bin"), $(stat -c %s "$work/goods75000.bin")" \
    "and $(stat -c %s "$work/report75000.bin") bytes; $runs runs each on $(nproc) CPUs," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"

i=0
while [ "$i" -lt "$runs" ]; do
    measure bin2xls env LANG=uk_UA.UTF-8 "$rx90conv" bin2xls "$work/goods65535.bin" "$work/out.xls"
    measure bin2xlsx env LANG=uk_UA.UTF-8 "$rx90conv" bin2xls "$work/goods75000.bin" "$work/out.xlsx"
    measure show-goods env LANG=uk_UA.UTF-8 "$rx90conv" show "$work/goods75000.bin"
    measure show-report env LANG=uk_UA.UTF-8 "$rx90conv" show "$work/report75000.bin"
    i=$((i + 1))
done

printf '%-12s %17s %17s %17s %19s\n' "" "wall s" "user s" "sys s" "max RSS MiB"
printf '%-12s %8s %8s %8s %8s %8s %8s %9s %9s\n' "" median min median min median min median min
for name in bin2xls bin2xlsx show-goods show-report; do
    report "$name" 12
done
