# bash completion for tessarine-batch
# The options, the --format values and the --set keys are asked of the program itself,
# so that they always match the installed version.

_tessarine_batch() {
    local cur prev words cword split
    _init_completion -s || return
    local program=${words[0]}

    case $prev in
        --settings | --watermark | --files-from | --json-file)
            _filedir
            return
            ;;
        -o | --output)
            _filedir -d
            return
            ;;
        --format)
            local formats
            formats=$("$program" --help 2>/dev/null |
                sed -n 's/^ *--format \([^ ]*\).*/\1/p' | tr '|' ' ')
            COMPREPLY=($(compgen -W "$formats" -- "$cur"))
            return
            ;;
        --set)
            local keys
            keys=$("$program" --list-keys 2>/dev/null | awk '{ print $1 "=" }')
            COMPREPLY=($(compgen -W "$keys" -- "$cur"))
            [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
            return
            ;;
        --color)
            COMPREPLY=($(compgen -W 'auto always never' -- "$cur"))
            return
            ;;
        --shard)
            COMPREPLY=($(compgen -W 'auto' -- "$cur"))
            return
            ;;
        --metadata)
            COMPREPLY=($(compgen -W 'keep private none' -- "$cur"))
            return
            ;;
        --color-profile)
            COMPREPLY=($(compgen -W 'keep srgb' -- "$cur"))
            return
            ;;
        --resize-preset)
            COMPREPLY=($(compgen -W '0 1 2 3 4 5 6 7 8' -- "$cur"))
            return
            ;;
        --resize | --rename | --filter | --photos | --estimate)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        local options
        options=$("$program" --help 2>/dev/null | grep -o -- '--[a-z][a-z0-9-]*' | sort -u)
        COMPREPLY=($(compgen -W "$options -o -q -h -0" -- "$cur"))
        [[ ${COMPREPLY-} == --color ]] && compopt -o nospace && COMPREPLY=(--color=)
        return
    fi
    _filedir
}
complete -F _tessarine_batch tessarine-batch
