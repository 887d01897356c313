#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of tessarine-batch, driven as bash-completion drives it: options,
# --format values and --set keys, asked of the built program. The zsh one is checked for
# its syntax. Usage: check_completion.sh SOURCE_DIR BINARY_DIR
set -u
source_dir=$1
binary_dir=$2
[ -f /usr/share/bash-completion/bash_completion ] || { echo "bash-completion not installed"; exit 77; }
# shellcheck disable=SC1091
. /usr/share/bash-completion/bash_completion
. "$source_dir/packaging/completions/tessarine-batch.bash"
program=$binary_dir/tessarine-batch
failures=0

# complete LINE: the words bash would offer at the end of LINE.
complete_line() {
    local line=$1
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_WORDS[0]=$program
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$program ${line#* }"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _tessarine_batch 2>/dev/null  # compopt complains outside a real completion
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

expect() {
    local line=$1 wanted=$2 got
    got=$(complete_line "$line")
    if [ "$got" != "$wanted" ]; then
        echo "FAIL: '$line' offers '$got', expected '$wanted'"
        failures=$((failures + 1))
    fi
}

expect "tessarine-batch --form" "--format "
expect "tessarine-batch --format " "avif bmp gif heic jpeg jxl png tiff webp "
expect "tessarine-batch --format p" "png "
expect "tessarine-batch --set JPEG" "JPEGQuality= "
expect "tessarine-batch --set Resize" "Resize= ResizeFilter= ResizeItem= "
expect "tessarine-batch --color " "always auto never "
expect "tessarine-batch --shard " "auto "
expect "tessarine-batch --files-f" "--files-from "
expect "tessarine-batch --dry" "--dry-run "
expect "tessarine-batch --list" "--list-keys "

if command -v zsh >/dev/null; then
    zsh -n "$source_dir/packaging/completions/_tessarine-batch" || {
        echo "FAIL: zsh completion does not parse"
        failures=$((failures + 1))
    }
fi
[ "$failures" -eq 0 ] && echo "completions as expected"
[ "$failures" -eq 0 ]
