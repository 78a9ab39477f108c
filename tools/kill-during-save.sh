#!/bin/bash
# Kills rx90conv with SIGKILL at random moments while it saves, and checks that a save is all or
# nothing: after each kill the target is the file it was before (byte for byte, or still absent)
# or a complete new one that reads back, and nothing else is left in the target's folder.
#
#   tools/kill-during-save.sh [--full-disk] [BUILD_DIR [RUNS [FOLDER...]]]
#       --full-disk  the targets go to a small tmpfs mounted for the series, filled before each
#                  run so that only a random part of the output fits (none of it, part, or all);
#                  half the runs are killed as above, the rest run to their end. A run the disk
#                  stopped must exit 1 saying the disk is full and naming the target, with the
#                  target as it was and nothing beside it. Mounting needs root: elsewhere the
#                  mode is skipped with a message (exit 0). Adds a small conversion, whose
#                  output (about 9 KB) is all buffered until the file is closed.
#       BUILD_DIR  the configured build (default: build in the repository); needs rx90conv,
#                  make_big_workbook and make_register_files built there
#       RUNS       runs per folder (default: 200; 50 with --full-disk), taking the commands in
#                  turn
#       FOLDER     where the files go, one series per folder (default: a folder under
#                  ${TMPDIR:-/tmp}, and /dev/shm when it is there, but only the first with
#                  --full-disk); the file system of each is printed, since the point is to try
#                  both a disk and tmpfs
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

full_disk=
if [ "${1:-}" = --full-disk ]; then
    full_disk=yes
    shift
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd) || exit 2
runs=${2:-${full_disk:+50}}
runs=${runs:-200}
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
    [ -d /dev/shm ] && [ -z "$full_disk" ] && set -- "$@" /dev/shm
fi
if [ -n "$full_disk" ] && [ "$(id -u)" -ne 0 ]; then
    echo "full-disk mode skipped: it mounts a small tmpfs, which only root may do"
    exit 0
fi

seed=${RX90_KILL_SEED:-$(($(od -An -N2 -tu2 /dev/urandom)))}
RANDOM=$seed
echo "seed $seed (RX90_KILL_SEED=$seed repeats the kill moments)"

# Comma decimals, as the generated workbook has them; Qt takes the locale from the environment.
unset LC_ALL LC_NUMERIC LC_TIME
export LANG=uk_UA.UTF-8

works=()
mounts=()
cleanup() {
    local mount
    for mount in ${mounts[@]+"${mounts[@]}"}; do umount "$mount" 2>/dev/null; done
    [ ${#works[@]} -eq 0 ] || rm -rf "${works[@]}"
}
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
        cmp -s "$target" "$work/ref-$5.bin" && "$rx90conv" show "$target" >/dev/null 2>&1 &&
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
        "$build/bench/make_big_workbook" "$gen/small.xls" 100 >/dev/null 2>&1 &&
        "$build/bench/make_register_files" goods "$gen/goods.bin" 65535 >/dev/null &&
        "$build/bench/make_register_files" goods "$gen/old.bin" 1000 >/dev/null &&
        "$build/bench/make_register_files" goods "$gen/old-small.bin" 50 >/dev/null &&
        "$build/bench/make_big_workbook" "$gen/old.xls" 1000 >/dev/null 2>&1 ||
        { echo "could not make the input files" >&2; exit 1; }

    # The unkilled results every killed run is compared with.
    "$rx90conv" xls2bin "$gen/big.xls" "$work/ref-xls2bin.bin" &&
        "$rx90conv" show "$work/ref-xls2bin.bin" >/dev/null &&
        "$rx90conv" xls2bin "$gen/small.xls" "$work/ref-xls2bin-small.bin" &&
        "$rx90conv" bin2xls "$gen/goods.bin" "$work/ref.xls" &&
        "$rx90conv" cells "$work/ref.xls" >"$work/ref-bin2xls.cells" &&
        "$rx90conv" template "$work/ref-template.xls" &&
        "$rx90conv" cells "$work/ref-template.xls" >"$work/ref-template.cells" ||
        { echo "an unkilled run failed" >&2; exit 1; }

    # Each command: its target's extension, the old file put there first, what it writes.
    if [ -n "$full_disk" ]; then
        # Room for the largest old file and the largest output at once, and more.
        disk="$work/disk"
        mkdir "$disk"
        mount -t tmpfs -o size=64m,mode=0755 tmpfs "$disk" ||
            { echo "full-disk mode skipped: a tmpfs could not be mounted on $disk"; exit 0; }
        mounts+=("$disk")
        target_dir="$disk/target"
        fs="$fs; targets on a 64 MiB tmpfs filled before each run"
        commands=(xls2bin-small xls2bin bin2xls template)
    else
        target_dir="$work/target"
        commands=(xls2bin bin2xls template)
    fi
    mkdir "$target_dir"
    declare -A extension=([xls2bin]=.bin [xls2bin-small]=.bin [bin2xls]=.xls [template]=.xls)
    declare -A old=([xls2bin]="$gen/old.bin" [xls2bin-small]="$gen/old-small.bin"
        [bin2xls]="$gen/old.xls" [template]="$gen/big.xls")
    declare -A kind=([xls2bin]=bin [xls2bin-small]=bin [bin2xls]=xls [template]=xls)
    declare -A written=([xls2bin]="$work/ref-xls2bin.bin"
        [xls2bin-small]="$work/ref-xls2bin-small.bin" [bin2xls]="$work/ref.xls"
        [template]="$work/ref-template.xls")
    declare -A duration
    # Replaces the (sub)shell it runs in, so that $! is rx90conv itself.
    run_command() {
        case $1 in
        xls2bin) exec "$rx90conv" xls2bin "$gen/big.xls" "$target_dir/$2" ;;
        xls2bin-small) exec "$rx90conv" xls2bin "$gen/small.xls" "$target_dir/$2" ;;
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
    count=${#commands[@]}
    for ((run = 0; run < runs; run++)); do
        name=${commands[run % count]}
        # "товари" in code page 1251 for every other pair of runs of a command.
        if (((run / (2 * count)) % 2)); then
            base=$'\xf2\xee\xe2\xe0\xf0\xe8'
        else
            base=goods
        fi
        target_name=$base${extension[$name]}
        file="$target_dir/$target_name"
        # Every other run of a command starts with the older file in place.
        if (((run / count) % 2)); then
            cp "${old[$name]}" "$file"
            before=old
        else
            before=absent
        fi
        killed=yes
        if [ -n "$full_disk" ]; then
            # Room for none, part or all of the output (its folder entry and the file system's
            # own pages included), the rest taken by a file outside the target's folder.
            size=$(stat -c %s "${written[$name]}")
            room=$(((RANDOM << 15 | RANDOM) % (size + size / 4 + 16384)))
            free=$(($(stat -f -c '%a * %S' "$disk")))
            fill=$((free > room ? free - room : 0))
            fallocate -l "$fill" "$disk/filler" 2>/dev/null ||
                head -c "$fill" /dev/zero >"$disk/filler" 2>/dev/null
            ((RANDOM % 2)) || killed=
        fi

        delay=$(random_delay "${duration[$name]}")
        run_command "$name" "$target_name" >/dev/null 2>"$work/stderr" &
        pid=$!
        if [ -z "$killed" ]; then
            wait "$pid"
            status=$?
            moment="not killed"
        else
            sleep "$delay"
            kill -STOP "$pid" 2>/dev/null
            state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -c1)
        fi
        if [ -z "$killed" ]; then
            :
        elif [ "${state:-Z}" = Z ]; then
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
        if [ -n "$killed" ]; then
            wait "$pid" 2>/dev/null
            status=$?
            # It was already on its way out when stopped.
            [ "$status" -eq 0 ] && moment="after (done)"
        fi
        # The disk stopped it (killed or not, it had ended).
        [ -n "$full_disk" ] && [ "$status" -eq 1 ] && moment="disk full"

        result=$(target_state "${kind[$name]}" "$file" "${old[$name]}" "$work" "$name")
        leftover=$(others "$target_name")
        problem=
        if [ -n "$full_disk" ] && [ "$status" -eq 1 ]; then
            # The target named on the line of the message that gives the reason (a name that is
            # not UTF-8 is printed with "?" for its bytes, so its folder and extension).
            grep -aF "$target_dir/" "$work/stderr" | grep -aF "${extension[$name]}\"" |
                grep -q "на диску немає місця" ||
                problem="exit 1 without the disk-full message naming the target: $(head -c 300 "$work/stderr")"
            [ "$result" = "$before" ] || problem="${problem:+$problem; }the disk was full and the target was $before, now $result"
            [ -z "$leftover" ] || problem="${problem:+$problem; }left beside the target: $leftover"
        elif [ "$status" -ne 137 ] && [ "$status" -ne 0 ]; then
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
        [ -z "$full_disk" ] || rm -f "$disk/filler"
    done

    kinds=(before during "after (renamed)" "after (done)")
    [ -z "$full_disk" ] || kinds+=("not killed" "disk full")
    echo "   kills: $(for m in "${kinds[@]}"; do
        printf '%s %d, ' "$m" "${moments[$m]:-0}"; done | sed 's/, $//')"
    echo "   $folder ($fs): $passed passed, $failed failed"
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failed))
    if [ -n "$full_disk" ]; then
        umount "$disk" && mounts=()
    fi
    rm -rf "$work"
done

echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
