# Shared by the whole-process measure scripts (sourced; measure needs $work).

gnu_time=/usr/bin/time
if ! "$gnu_time" -f %e true >/dev/null 2>&1; then
    echo "GNU time is missing: apt-get install -y time" >&2
    exit 1
fi

# One measured run: appends "wall_s user_s sys_s max_rss_kB" to $work/$name.
measure() {
    name=$1
    shift
    "$gnu_time" -o "$work/last" -f '%e %U %S %M' "$@" >/dev/null 2>"$work/$name.stderr" || {
        echo "$name failed:" >&2
        cat "$work/$name.stderr" >&2
        exit 1
    }
    cat "$work/last" >>"$work/$name"
}

# Column $2 of file $1: median and min (upper median for an even count).
summary() {
    cut -d' ' -f"$2" "$1" | sort -n |
        awk '{ v[NR] = $1 } END { printf "%s %s", v[int(NR / 2) + 1], v[1] }'
}

# One line of the table: median and min of each figure of measure $1 (name padded to $2
# characters), memory in MiB.
report() {
    line=$(printf "%-${2}s" "$1")
    for column in 1 2 3; do
        line="$line $(summary "$work/$1" "$column" | awk '{ printf "%8s %8s", $1, $2 }')"
    done
    line="$line $(summary "$work/$1" 4 | awk '{ printf "%9.1f %9.1f", $1 / 1024, $2 / 1024 }')"
    echo "$line"
}

# Stops unless every tool given is built in $build.
require_built() {
    for tool in "$@"; do
        [ -x "$tool" ] || { echo "$tool is not built: cmake --build $build" >&2; exit 1; }
    done
}
