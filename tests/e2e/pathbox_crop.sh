#!/usr/bin/env bash
# The path box and the crop tool as a user meets them: type the start of a folder from the history, let the
# box complete it, press Enter and see the folder's first picture shown; arm the crop tool, drag a rectangle
# over the picture, take a screenshot of it and leave with Escape; the program then closes normally.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
bin="$1"

e2e_start_x

# A start folder and a folder in the path history, each with pictures large enough to draw on.
pics="$E2E_TMP/pics"
mkdir -p "$pics/start" "$pics/Holiday"
convert -size 360x300 xc:white "BMP3:$pics/start/s1.bmp" || e2e_fail "imagemagick cannot write pictures"
convert -size 360x300 xc:white "BMP3:$pics/Holiday/h1.bmp"
convert -size 360x300 xc:lightblue "BMP3:$pics/Holiday/h2.bmp"
target="$pics/Holiday"

# English already chosen, so that no language window comes; the history holds the target folder.
e2e_settings "Path=$pics/start" "" "[URL]" "0=$target"

e2e_run_vedral "$bin"
# The main window's caption names the shown picture.
main=$(e2e_wait_window " s1.bmp  - Vedral ") || e2e_fail "the main window did not show the start folder's picture"
sleep 1
e2e_settle "$main" || e2e_fail "the window did not come forward"
sleep 0.3

caption_is() {
    local want="$1" got
    for _ in $(seq 1 50); do
        got=$(xdotool getwindowname "$main" 2>/dev/null)
        [ "$got" = "$want" ] && return 0
        sleep 0.2
    done
    echo "caption: '$got', wanted '$want'" >&2
    return 1
}

# The path box runs across the top of the toolbar: click into it and select its text.
xdotool mousemove --window "$main" 176 16 click 1
sleep 0.3
xdotool key --clearmodifiers Home shift+End
# Each character typed over a completion replaces its selected tail, and the next one completes again:
# a prefix of even length ends completed to the whole entry plus "/".
n=$(( ${#target} - 4 ))
[ $((n % 2)) -eq 1 ] && n=$((n - 1))
prefix="${target:0:$n}"
xdotool type --delay 60 "$prefix"
sleep 0.5
e2e_shot pathbox_completed.png
xdotool key Return
caption_is " h1.bmp  - Vedral " || e2e_fail "Enter on the completed path did not open $target"

# The crop tool: its toolbar button, then a drag over the picture.
xdotool mousemove --window "$main" 289 151 click 1
sleep 0.3
xdotool mousemove --window "$main" 80 260 mousedown 1
sleep 0.1
for p in "120 300" "180 350" "250 400"; do
    # shellcheck disable=SC2086
    xdotool mousemove --window "$main" $p
    sleep 0.1
done
xdotool mouseup 1
sleep 0.5
e2e_shot crop_rectangle.png
kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the program ended while cropping"
xdotool key Escape
sleep 0.3
e2e_shot crop_escaped.png
kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the program ended after Escape"

e2e_settle "$main" || e2e_fail "the window did not come forward"
sleep 0.3
xdotool key --clearmodifiers alt+F4
e2e_wait_exit 100 || e2e_fail "the program did not end after closing the main window"
[ "${E2E_APP_RC:-1}" -eq 0 ] || e2e_fail "exit code $E2E_APP_RC"
echo "E2E OK: pathbox_crop"
