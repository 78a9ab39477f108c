#!/bin/sh
# The command line's speed goals, each a ratio to a floor timed in the same run (interleaved, so
# that outside load hits both alike):
#   bin2xls   rx90conv bin2xls GOODS.bin OUT.xls   against   cp OUT.xls COPY.xls   (goal <= 10x)
#   xls2bin   rx90conv xls2bin OUT.xls OUT.bin     against   xlsfloor OUT.xls      (goal <= 1.3x)
#   check     rx90conv check OUT.xls                 against   xls2bin               (goal <= 2x)
# GOODS.bin holds 65,535 goods, 100 groups and 20 discounts (make_register_files); OUT.xls is
# what bin2xls writes of it. xlsfloor is the bare walk of the workbook's records, compiled from
# ../shared/bench/xlsfloor.cpp (or $XLSFLOOR_SOURCE) into the build folder.
#
#   bench/measure_speed_goals.sh [BUILD_DIR] [RUNS]      (defaults: build, 9)
#
# Needs GNU time (/usr/bin/time; Debian package "time").
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-9}
. "$root/bench/measure_common.sh"

# measure, with the wall time to the millisecond (GNU time's %e has 10 ms steps, as long as the
# copy takes) in place of the first figure.
measure_ms() {
    start=$(date +%s%N)
    measure "$@"
    end=$(date +%s%N)
    sed -i '$ s/^[^ ]*/'"$(echo "$start $end" | awk '{ printf "%.3f", ($2 - $1) / 1e9 }')"'/' "$work/$1"
}
rx90conv="$build/src/cli/rx90conv"
make_files="$build/bench/make_register_files"
require_built "$rx90conv" "$make_files"

floor_source=${XLSFLOOR_SOURCE:-$root/../shared/bench/xlsfloor.cpp}
xlsfloor="$build/bench/xlsfloor"
if [ ! -x "$xlsfloor" ] || [ "$floor_source" -nt "$xlsfloor" ]; then
    [ -f "$floor_source" ] || { echo "$floor_source is missing (set XLSFLOOR_SOURCE)" >&2; exit 1; }
    "${CXX:-g++}" -O2 -std=c++17 "$floor_source" -o "$xlsfloor"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/rx90_goals.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

"$make_files" goods "$work/goods.bin" 65535
# The first conversion makes the workbook the others read and warms the page cache; not counted.
env LANG=uk_UA.UTF-8 "$rx90conv" bin2xls "$work/goods.bin" "$work/goods.xls"
echo "goods database $(stat -c %s "$work/goods.bin") bytes, workbook $(stat -c %s "$work/goods.xls")" \
    "bytes; $runs runs each on $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)"

i=0
while [ "$i" -lt "$runs" ]; do
    measure_ms bin2xls env LANG=uk_UA.UTF-8 "$rx90conv" bin2xls "$work/goods.bin" "$work/out.xls"
    measure_ms cp cp "$work/out.xls" "$work/copy.xls"
    measure_ms xls2bin env LANG=uk_UA.UTF-8 "$rx90conv" xls2bin "$work/goods.xls" "$work/out.bin"
    measure_ms xlsfloor "$xlsfloor" "$work/goods.xls"
    measure_ms check env LANG=uk_UA.UTF-8 "$rx90conv" check "$work/goods.xls"
    i=$((i + 1))
done
cmp -s "$work/goods.xls" "$work/out.xls" || echo "note: bin2xls wrote a different workbook than the first run" >&2

printf '%-9s %17s %17s %17s %19s\n' "" "wall s" "user s" "sys s" "max RSS MiB"
printf '%-9s %8s %8s %8s %8s %8s %8s %9s %9s\n' "" median min median min median min median min
for name in bin2xls cp xls2bin xlsfloor check; do
    report "$name" 9
done

# The ratio of the medians of wall time, and the median of the per-run ratios (each run's pair
# ran back to back, so it shares that moment's load).
ratio() {
    m1=$(summary "$work/$1" 1 | cut -d' ' -f1)
    m2=$(summary "$work/$2" 1 | cut -d' ' -f1)
    per_run=$(paste -d' ' "$work/$1" "$work/$2" |
        awk '{ r = ($5 > 0) ? $1 / $5 : 0; print r }' | sort -n |
        awk '{ v[NR] = $1 } END { printf "%.2f", v[int(NR / 2) + 1] }')
    echo "$1 / $2: $(echo "$m1 $m2" | awk '{ printf "%.2f", ($2 > 0) ? $1 / $2 : 0 }')x" \
        "(medians $m1 / $m2 s; median of per-run ratios ${per_run}x; goal <= $3x)"
}
ratio bin2xls cp 10
ratio xls2bin xlsfloor 1.3
ratio check xls2bin 2
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
