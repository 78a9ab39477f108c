#!/bin/bash
# The bash completion of rx90conv, run as bash-completion runs it: the commands and options it
# offers are the ones "rx90conv --help" lists, the tables of --table, and files of each kind.
#
#   rx90conv_completion_test.sh RX90CONV COMPLETION_SCRIPT
set -u

rx90conv=$1
script=$2
for needed in /usr/share/bash-completion/bash_completion "$script"; do
    [ -r "$needed" ] || { echo "FAIL: $needed is missing (./tools/install-deps.sh)"; exit 1; }
done
# shellcheck disable=SC1091
. /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
. "$script"

work=$(mktemp -d "${TMPDIR:-/tmp}/rx90-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir folder
touch goods.xls goods.XLSX goods.ods goods.bin report.bin notes.txt

failures=0
# offers LINE: what completing the last word of LINE offers, sorted, one line.
offers() {
    local line=$1
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _rx90conv rx90conv "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() {
    local got
    got=$(offers "$1")
    if [ "$got" != "$2" ]; then
        echo "FAIL: \"$1\" offers \"$got\", expected \"$2\""
        failures=$((failures + 1))
    fi
}

# Each command's entry in the help: its synopsis line up to the next one.
help=$("$rx90conv" --help) || { echo "FAIL: rx90conv --help failed"; exit 1; }
commands=$(sed -n 's/^  rx90conv \([a-z0-9]\+\).*/\1/p' <<<"$help" | sort -u | tr '\n' ' ')
expect "rx90conv " "--help --version ${commands% }"
for command in $commands; do
    listed=$(awk -v c="$command" '/^  rx90conv / { inside = ($2 == c) } inside' <<<"$help" |
        grep -o -- '--[a-z]\+' | sort -u)
    offered=$(offers "rx90conv $command --")
    for option in $listed; do
        [[ " $offered " == *" $option "* ]] || {
            echo "FAIL: \"rx90conv $command --\" does not offer $option (offers: $offered)"
            failures=$((failures + 1))
        }
    done
done

# The arguments, by kind; folders everywhere, options and their values skipped.
expect "rx90conv check " "folder goods.XLSX goods.ods goods.xls"
expect "rx90conv cells goo" "goods.XLSX goods.ods goods.xls"
expect "rx90conv xls2bin goods.xls " "folder goods.bin report.bin"
expect "rx90conv xls2bin goods.xls goods.bin " ""
expect "rx90conv bin2xls --force " "folder goods.bin report.bin"
expect "rx90conv bin2xls goods.bin " "folder goods.XLSX goods.xls"
expect "rx90conv template " "folder goods.XLSX goods.xls"
expect "rx90conv show " "folder goods.bin report.bin"
expect "rx90conv show --table " "TT TTDisk TTGroup TTPeriod TTSmen"
expect "rx90conv show --table TTG" "TTGroup"
expect "rx90conv show goods.bin --order " ""
expect "rx90conv show goods.bin --range 1 " ""
expect "rx90conv show --range 1 5 --filter x r" "report.bin"
expect "rx90conv show --des" "--desc"
expect "rx90conv show -- --" ""
expect "rx90conv bin2xls --f" "--force"

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "PASS: rx90conv's completion"
