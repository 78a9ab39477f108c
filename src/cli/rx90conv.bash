# Bash completion of rx90conv: its commands and options, the tables of --table, and for each
# argument the files of its kind (workbooks, register files) and folders.

_rx90conv()
{
    local cur prev words cword
    _init_completion || return

    if ((cword == 1)); then
        COMPREPLY=($(compgen -W 'xls2bin bin2xls show cells check template --help --version' \
            -- "$cur"))
        return
    fi
    local command=${words[1]}

    case $prev in
        --table)
            COMPREPLY=($(compgen -W 'TT TTGroup TTDisk TTPeriod TTSmen' -- "$cur"))
            return
            ;;
    esac

    # Which argument is being typed: the ones before it, less the options and their values.
    local i word argument=0 options_ended=0 values=0
    for ((i = 2; i < cword; i++)); do
        word=${words[i]}
        if ((values > 0)); then
            values=$((values - 1))
            continue
        fi
        if ((!options_ended)); then
            case $word in
                --) options_ended=1; continue ;;
                --table | --order | --filter) values=1; continue ;;
                --range) values=2; continue ;;
                -?*) continue ;;
            esac
        fi
        argument=$((argument + 1))
    done
    # A value that is typed free (--order, --filter, --range).
    ((values > 0)) && return

    if ((!options_ended)) && [[ $cur == -?* ]]; then
        local options='--help --'
        case $command in
            bin2xls) options+=' --force' ;;
            show) options+=' --table --order --desc --filter --range --sums' ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    case $command:$argument in
        xls2bin:0 | cells:0 | check:0) _filedir '@(xls|xlsx|ods)' ;;
        xls2bin:1 | bin2xls:0 | show:0) _filedir bin ;;
        bin2xls:1 | template:0) _filedir '@(xls|xlsx)' ;;
    esac
} &&
    complete -F _rx90conv rx90conv
