#!/bin/sh
# Whole-process figures for the largest goods workbook: wall time, CPU time and peak resident
# memory of
#   write   make_big_workbook BIG.xls          template, 918,286 cell writes, save
#   cells   rx90conv cells BIG.xls > /dev/null load, every cell as CSV
#   xls2bin rx90conv xls2bin BIG.xls OUT.bin   load, convert the three sheets, write the file
#   read    read_big_workbook BIG.xls          load, every cell's text, no CSV
#   gen     make_big_workbook --generate-only  the test data alone, to subtract from write
# each run several times; prints median and min of each figure.
#
#   bench/measure_process.sh [BUILD_DIR] [RUNS]      (defaults: build, 5)
#
# Needs GNU time (/usr/bin/time; Debian package "time").
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-5}

. "$root/bench/measure_common.sh"
require_built "$build/bench/make_big_workbook" "$build/bench/read_big_workbook" \
    "$build/src/cli/rx90conv"

work=$(mktemp -d "${TMPDIR:-/tmp}/rx90_measure.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
big="$work/big.xls"

# The first write makes the file the readers share and warms the page cache; it is not counted.
"$build/bench/make_big_workbook" "$big" 2>/dev/null
echo "workbook: $(stat -c %s "$big") bytes; $runs runs each on $(nproc) CPUs," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"

i=0
while [ "$i" -lt "$runs" ]; do
    # Interleaved, so that a burst of outside load hits every measure alike.
    measure write "$build/bench/make_big_workbook" "$work/written.xls"
    measure cells "$build/src/cli/rx90conv" cells "$big"
    measure xls2bin env LANG=uk_UA.UTF-8 "$build/src/cli/rx90conv" xls2bin "$big" "$work/big.bin"
    measure read "$build/bench/read_big_workbook" "$big"
    measure gen "$build/bench/make_big_workbook" --generate-only
    i=$((i + 1))
done

printf '%-6s %17s %17s %17s %19s\n' "" "wall s" "user s" "sys s" "max RSS MiB"
printf '%-6s %8s %8s %8s %8s %8s %8s %9s %9s\n' "" median min median min median min median min
for name in write cells xls2bin read gen; do
    report "$name" 7
done
echo "phases of the last runs (from the helpers' own clocks):"
sed 's/^/  write: /' "$work/write.stderr"
sed 's/^/  read:  /' "$work/read.stderr"
