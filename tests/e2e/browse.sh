#!/usr/bin/env bash
# Folder browsing as a user does it: start on a picture named on the command line, go up a folder with the
# parent button, step with Down and Up, run the slideshow with the "Cycle" box, change the type filter with
# the mouse wheel; the window caption follows the shown file all the way.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
bin="$1"

e2e_start_x

# Fixture pictures, and settings that skip the language window and give a 1-second slideshow.
pics="$E2E_TMP/pics"
mkdir -p "$pics/sub"
convert -size 64x48 xc:red "$pics/a.jpg"
convert -size 64x48 xc:green "$pics/b.jpg"
convert -size 64x48 xc:blue "$pics/c.jpg"
convert -size 64x48 xc:yellow "$pics/d.bmp"
convert -size 64x48 xc:white "$pics/sub/e.jpg"
e2e_settings xTime=1

# A control's place inside the main window: twips / 15, plus a few pixels into it. The toolbar frame
# Frame1 stands at the window's client origin.
px() { echo $(($1 / 15 + $2)); }

caption() { xdotool getwindowname "$main" 2>/dev/null; }

# Waits until the caption is exactly " NAME  - Vedral ".
wait_caption() {
    local want=" $1  - Vedral " tries="${2:-50}"
    for _ in $(seq 1 "$tries"); do
        [ "$(caption)" = "$want" ] && return 0
        sleep 0.1
    done
    e2e_fail "caption is '$(caption)', expected '$want'"
}

key() {
    e2e_settle "$main" || e2e_fail "the window did not come forward"
    xdotool key --clearmodifiers "$1"
}

click_at() { xdotool mousemove --window "$main" "$1" "$2" click 1; }

e2e_run_vedral "$bin" "$pics/sub/e.jpg"
main=$(e2e_wait_window " e.jpg  - Vedral ") || e2e_fail "the main window did not show e.jpg"
sleep 1
e2e_shot browse_start.png

# The parent button (cmdUp at 2820, 2115): the folder above opens with its first file.
click_at "$(px 2820 10)" "$(px 2115 8)"
wait_caption a.jpg

# Down and Up step through the list.
key Down
wait_caption b.jpg
key Down
wait_caption c.jpg
key Up
wait_caption b.jpg

# The "Cycle" box (ChkCicle at 2820, 1785): one file a second, after the last one the first.
click_at "$(px 2820 8)" "$(px 1785 9)"
wait_caption c.jpg 30
wait_caption d.bmp 30
wait_caption a.jpg 30
click_at "$(px 2820 8)" "$(px 1785 9)"
stopped="$(caption)"
sleep 2.5
[ "$(caption)" = "$stopped" ] || e2e_fail "the slideshow went on after unticking Cycle: $(caption)"

# The type box (CboType at 2820, 810): the wheel goes down five entries to "BMP"; the shown file stays,
# and the next file is the only bitmap.
xdotool mousemove --window "$main" "$(px 2820 40)" "$(px 810 10)"
for _ in 1 2 3 4 5; do
    xdotool click 5
    sleep 0.3
done
sleep 0.5
[ "$(caption)" = "$stopped" ] || e2e_fail "the filter change replaced the shown file: $(caption)"
key Down
wait_caption d.bmp
e2e_shot browse_end.png

key alt+F4
e2e_wait_exit 100 || e2e_fail "the program did not end after closing the main window"
[ "${E2E_APP_RC:-1}" -eq 0 ] || e2e_fail "exit code $E2E_APP_RC"
echo "E2E OK: browse"
