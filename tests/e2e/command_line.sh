#!/usr/bin/env bash
# Started from a terminal in a folder of pictures with a relative name, a folder, or a file:// address:
# the named picture (or the folder's first) is shown, also when its name is not UTF-8.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
bin="$(cd "$1" && pwd)"

e2e_start_x

pics="$E2E_TMP/pics"
mkdir -p "$pics/inner"
convert -size 64x48 xc:red "$pics/01 red.bmp"
convert -size 64x48 xc:green "$pics/04 green.bmp"
convert -size 64x48 xc:blue "$pics/inner/z.bmp"
latin1="$(printf 'caf\xe9.bmp')" # Latin-1 bytes, not UTF-8
convert -size 64x48 xc:yellow "$pics/$latin1"
e2e_settings

# Starts the program from FOLDER with ARG, waits for CAPTION, then closes it.
run_from() {
    local folder="$1" arg="$2" want="$3" shot="$4"
    cd "$folder" || e2e_fail "no folder $folder"
    e2e_run_vedral "$bin" "$arg"
    cd / || exit 1
    local main
    main=$(e2e_wait_window " $want  - Vedral ") || e2e_fail "'$arg' from $folder: no window showing $want"
    sleep 0.5
    e2e_shot "command_line_$shot.png"
    e2e_settle "$main" || e2e_fail "the window did not come forward"
    xdotool key --clearmodifiers alt+F4
    e2e_wait_exit 100 || e2e_fail "the program did not end"
}

run_from "$pics" "04 green.bmp" "04 green.bmp" relative
run_from "$pics" "inner" "z.bmp" folder
run_from "$E2E_TMP" "file://$pics/04%20green.bmp" "04 green.bmp" uri
# The caption cannot show the byte; the window is found by the rest of the name.
run_from "$pics" "$latin1" 'caf.*\.bmp' not_utf8
run_from "$E2E_TMP" "file://$pics/caf%E9.bmp" 'caf.*\.bmp' uri_not_utf8
echo "E2E OK: command_line"
