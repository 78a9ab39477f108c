#!/bin/bash
# Kills rx90conv with SIGKILL at random moments while it saves, and checks that a save is all or
# nothing: after each kill the target is the file it was before (byte for byte, or still absent)
# or a complete new one that reads back, and nothing else is left in the target's folder.
#
#   tools/kill-during-save.sh [BUILD_DIR [RUNS [FOLDER...]]]
#       BUILD_DIR  the configured build (default: build in the repository); needs rx90conv,
#                  make_big_workbook and make_register_files built there
#       RUNS       runs per folder (default: 200), taking xls2bin, bin2xls and template in turn
#       FOLDER     where the files go, one series per folder (default: a folder under
#                  ${TMPDIR:-/tmp}, and /dev/shm when it is there); the file system of each is
#                  printed, since the point is to try both a disk and tmpfs
#   RX90_KILL_SEED=N   repeats a series of kill moments (default: a fresh seed, printed)
#
# The inputs are the largest goods workbook (65,535 goods) and a goods database of 65,535 goods
# from the bench generators. Each command's unkilled wall time is measured first and the kill
# moment drawn uniformly over it, so kills land before, during and after the write. At the kill
# moment the process is stopped first and its open files are looked at, which tells whether it
# was writing (a file open in the target's folder) when it was killed. The target alternates
# between absent and an older, different file, and its name between plain ASCII and bytes that are
# not UTF-8 (a code page 1251 name, which takes another way to the temporary file). Prints
# "N passed, M failed" and exits 1 when any run failed; the files of a failed run are kept.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd) || exit 2
runs=${2:-200}
shift $(($# < 2 ? $# : 2))
rx90conv="$build/src/cli/rx90conv"
for tool in "$rx90conv" "$build/bench/make_big_workbook" "$build/bench/make_register_files"; do
    [ -x "$tool" ] || {
        echo "$tool is not built: cmake --build $build --target rx90conv make_big_workbook" \
            "make_register_files" >&2
        exit 2
    }
done

if [ $# -eq 0 ]; then
    set -- "${TMPDIR:-/tmp}"
    [ -d /dev/shm ] && set -- "$@" /dev/shm
fi

seed=${RX90_KILL_SEED:-$(($(od -An -N2 -tu2 /dev/urandom)))}
RANDOM=$seed
echo "seed $seed (RX90_KILL_SEED=$seed repeats the kill moments)"

# Comma decimals, as the generated workbook has them; Qt takes the locale from the environment.
unset LC_ALL LC_NUMERIC LC_TIME
export LANG=uk_UA.UTF-8

works=()
cleanup() { [ ${#works[@]} -eq 0 ] || rm -rf "${works[@]}"; }
trap cleanup EXIT
trap 'exit 130' INT TERM

shopt -s nullglob dotglob
now() { date +%s%N; }

# The names in the target's folder other than the target's own.
others() {
    local path
    for path in "$target_dir"/*; do
        [ "${path##*/}" = "$1" ] || printf '%s ' "${path##*/}"
    done
}

# A random duration, uniform over 0..$1 nanoseconds, as seconds for sleep.
random_delay() {
    local draw=$(((RANDOM << 15 | RANDOM) % ($1 + 1)))
    printf '%d.%09d' $((draw / 1000000000)) $((draw % 1000000000))
}

# The median of three unkilled runs of a command, in nanoseconds.
median_duration() {
    local times=() start
    for _ in 1 2 3; do
        start=$(now)
        ("$@") >/dev/null 2>&1 || { echo "unkilled run failed: $*" >&2; exit 1; }
        times+=($(($(now) - start)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n 2p
}

# What the target holds now: absent, old, new or torn.
target_state() {
    local kind=$1 target=$2 old=$3 work=$4 # $5: the command, whose reference it is
    [ -e "$target" ] || { echo absent; return; }
    [ -e "$old" ] && cmp -s "$target" "$old" && { echo old; return; }
    case $kind in
    bin)
        cmp -s "$target" "$work/ref.bin" && "$rx90conv" show "$target" >/dev/null 2>&1 &&
            { echo new; return; } ;;
    xls)
        "$rx90conv" cells "$target" >"$work/cells.out" 2>/dev/null &&
            cmp -s "$work/cells.out" "$work/ref-$5.cells" &&
            { echo new; return; } ;;
    esac
    echo torn
}

total_passed=0
total_failed=0
for folder in "$@"; do
    work=$(mktemp -d "$folder/rx90_kill.XXXXXX") || exit 1
    works+=("$work")
    # stat -f names ext4 "ext2/ext3" (one magic number); df says what was mounted.
    fs="$(stat -f -c %T "$work"), mounted as $(df --output=fstype "$work" | tail -1)"
    echo "== $folder ($fs): $runs runs"

    gen="$work/gen"
    mkdir "$gen"
    "$build/bench/make_big_workbook" "$gen/big.xls" >/dev/null 2>&1 &&
        "$build/bench/make_register_files" goods "$gen/goods.bin" 65535 >/dev/null &&
        "$build/bench/make_register_files" goods "$gen/old.bin" 1000 >/dev/null &&
        "$build/bench/make_big_workbook" "$gen/old.xls" 1000 >/dev/null 2>&1 ||
        { echo "could not make the input files" >&2; exit 1; }

    # The unkilled results every killed run is compared with.
    "$rx90conv" xls2bin "$gen/big.xls" "$work/ref.bin" &&
        "$rx90conv" show "$work/ref.bin" >/dev/null &&
        "$rx90conv" bin2xls "$gen/goods.bin" "$work/ref.xls" &&
        "$rx90conv" cells "$work/ref.xls" >"$work/ref-bin2xls.cells" &&
        "$rx90conv" template "$work/ref-template.xls" &&
        "$rx90conv" cells "$work/ref-template.xls" >"$work/ref-template.cells" ||
        { echo "an unkilled run failed" >&2; exit 1; }

    # Each command: its target's extension, the old file put there first, what it writes.
    target_dir="$work/target"
    mkdir "$target_dir"
    commands=(xls2bin bin2xls template)
    declare -A extension=([xls2bin]=.bin [bin2xls]=.xls [template]=.xls)
    declare -A old=([xls2bin]="$gen/old.bin" [bin2xls]="$gen/old.xls" [template]="$gen/big.xls")
    declare -A kind=([xls2bin]=bin [bin2xls]=xls [template]=xls)
    declare -A duration
    # Replaces the (sub)shell it runs in, so that $! is rx90conv itself.
    run_command() {
        case $1 in
        xls2bin) exec "$rx90conv" xls2bin "$gen/big.xls" "$target_dir/$2" ;;
        bin2xls) exec "$rx90conv" bin2xls "$gen/goods.bin" "$target_dir/$2" ;;
        template) exec "$rx90conv" template "$target_dir/$2" ;;
        esac
    }
    for name in "${commands[@]}"; do
        duration[$name]=$(median_duration run_command "$name" "goods${extension[$name]}") ||
            exit 1
        rm -f "$target_dir/goods${extension[$name]}"
        echo "   $name: unkilled $(printf '%d' $((duration[$name] / 1000000))) ms"
    done

    passed=0
    failed=0
    declare -A moments=()
    for ((run = 0; run < runs; run++)); do
        name=${commands[run % 3]}
        # "товари" in code page 1251 for every other pair of runs of a command.
        if (((run / 6) % 2)); then
            base=$'\xf2\xee\xe2\xe0\xf0\xe8'
        else
            base=goods
        fi
        target_name=$base${extension[$name]}
        file="$target_dir/$target_name"
        # Every other run of a command starts with the older file in place.
        if (((run / 3) % 2)); then
            cp "${old[$name]}" "$file"
            before=old
        else
            before=absent
        fi

        delay=$(random_delay "${duration[$name]}")
        run_command "$name" "$target_name" >/dev/null 2>"$work/stderr" &
        pid=$!
        sleep "$delay"
        kill -STOP "$pid" 2>/dev/null
        state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -c1)
        if [ "${state:-Z}" = Z ]; then
            moment="after (done)"
        else
            writing=
            for fd in /proc/"$pid"/fd/*; do
                case $(readlink "$fd") in "$target_dir"/*) writing=yes ;; esac
            done
            extra=$(others "$target_name")
            if [ -n "$writing" ] || [ -n "$extra" ]; then
                moment=during
            elif { [ "$before" = absent ] && [ -e "$file" ]; } ||
                { [ "$before" = old ] && ! cmp -s "$file" "${old[$name]}"; }; then
                moment="after (renamed)"
            else
                moment=before
            fi
            kill -KILL "$pid" 2>/dev/null
        fi
        wait "$pid" 2>/dev/null
        status=$?
        # It was already on its way out when stopped.
        [ "$status" -eq 0 ] && moment="after (done)"

        result=$(target_state "${kind[$name]}" "$file" "${old[$name]}" "$work" "$name")
        leftover=$(others "$target_name")
        problem=
        if [ "$status" -ne 137 ] && [ "$status" -ne 0 ]; then
            problem="exit $status: $(head -c 300 "$work/stderr")"
        elif [ "$status" -eq 0 ] && [ "$result" != new ]; then
            problem="finished but the target is $result"
        elif [ "$result" = torn ]; then
            problem="torn target"
        elif [ "$result" != new ] && [ "$result" != "$before" ]; then
            problem="target was $before, now $result"
        elif [ -n "$leftover" ]; then
            problem="left beside the target: $leftover"
        fi
        moments[$moment]=$((${moments[$moment]:-0} + 1))
        if [ -z "$problem" ]; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
            kept=$(mktemp -d "$folder/rx90_kill_failed.XXXXXX")
            mv "$target_dir"/* "$kept"/ 2>/dev/null
            echo "   FAILED run $run ($name, target $before, named $(printf %q "$target_name"), killed $delay s in, $moment):" \
                "$problem; files kept in $kept"
        fi
        rm -rf "$target_dir" && mkdir "$target_dir"
    done

    echo "   kills: $(for m in before during "after (renamed)" "after (done)"; do
        printf '%s %d, ' "$m" "${moments[$m]:-0}"; done | sed 's/, $//')"
    echo "   $folder ($fs): $passed passed, $failed failed"
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failed))
    rm -rf "$work"
done

echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
