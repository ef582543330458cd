#!/usr/bin/env bash
# The index window's cell popup as a user works it: right-click the shown picture's cell, rename it through
# the rename box, right-click another cell and move it to the Trash through the confirmation; the folder on
# disk, the page and the main window's caption agree at each step. Screenshots go to E2E_SHOT_DIR when set.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
bin="$1"

e2e_start_x

pics="$E2E_TMP/pics"
mkdir -p "$pics"
i=0
for colour in tomato gold seagreen royalblue; do
    i=$((i + 1))
    convert -size 160x120 "xc:$colour" "$pics/p$i.jpg" || e2e_fail "convert"
done
e2e_settings "Path=$pics"

listing() { (cd "$pics" && ls | tr '\n' ' '); }
wait_for() { # condition-command description
    for _ in $(seq 1 100); do
        eval "$1" && return 0
        sleep 0.1
    done
    e2e_fail "$2 (folder: $(listing); main: '$(xdotool getwindowname "$main" 2>/dev/null)')"
}

e2e_run_vedral "$bin"
index=$(e2e_wait_window " $pics") || e2e_fail "no index window: $(cat "$E2E_TMP/vedral.log")"
main=$(e2e_wait_window " p1.jpg  - Vedral ") || e2e_fail "the main window does not show p1.jpg"
e2e_settle "$main" || e2e_fail "the main window did not settle"
e2e_shot popup_0_start

# A cell's picture, in the index window's pixels: the grid starts at 2,-3; columns 101 apart, rows 85.
cell_x() { echo $((2 + 101 * ($1 % 4) + 45)); }
cell_y() { echo $((-3 + 85 * ($1 / 4) + 35)); }

# Right-click a cell and walk up the popup from its end: 1 Properties, 2 Delete file, 3 Rename.
popup_pick() { # cell steps-up
    e2e_settle "$index" || e2e_fail "the index window did not settle"
    xdotool mousemove --window "$index" "$(cell_x "$1")" "$(cell_y "$1")"
    local before n
    before=$(e2e_app_windows)
    xdotool click 3
    e2e_wait_new_window "$before" >/dev/null || e2e_fail "no popup on cell $1"
    e2e_shot "popup_menu_$1"
    for n in $(seq 1 "$2"); do xdotool key Up; done
    e2e_shot "popup_pick_$1"
    # What is up with the popup still open: a box the pick opens is new against this.
    picked_over=$(e2e_app_windows)
    xdotool key Return
}

# Rename the shown picture's cell: the box opens on its name, the new name replaces it.
popup_pick 0 3
box=""
for _ in $(seq 1 50); do
    box=$(xdotool search --onlyvisible --name '^TechRen$' 2>/dev/null | head -n1)
    [ -z "$box" ] && box=$(xdotool getactivewindow 2>/dev/null)
    [ -n "$box" ] && [ "$box" != "$index" ] && [ "$box" != "$main" ] && break
    box=""
    sleep 0.1
done
[ -n "$box" ] || e2e_fail "no rename box"
e2e_settle "$box" || e2e_fail "the rename box did not settle"
e2e_shot popup_1_renamebox
xdotool type --delay 20 "holiday.jpg"
xdotool key Return
wait_for '[ -f "$pics/holiday.jpg" ] && [ ! -e "$pics/p1.jpg" ]' "the file was not renamed"
wait_for '[ "$(xdotool getwindowname "$main")" = " holiday.jpg  - Vedral " ]' "the caption did not follow"
e2e_shot popup_2_renamed

# Trash another cell's file through the confirmation (Yes is the default button).
popup_pick 2 2
confirm=$(e2e_wait_new_window "$picked_over") || e2e_fail "no confirmation"
e2e_settle "$confirm" || e2e_fail "the confirmation did not settle"
e2e_shot popup_3_confirm
xdotool key Return
wait_for '[ ! -e "$pics/p3.jpg" ]' "the file was not trashed"
wait_for '[ -f "$XDG_DATA_HOME/Trash/files/p3.jpg" ]' "the file is not in the Trash"
e2e_shot popup_4_trashed
[ "$(listing)" = "holiday.jpg p2.jpg p4.jpg " ] || e2e_fail "folder holds: $(listing)"
# The trash reloads the lists; the main window settles on the picture it showed.
wait_for '[ "$(xdotool getwindowname "$main")" = " holiday.jpg  - Vedral " ]' "the main window changed"

e2e_settle "$main" || e2e_fail "the main window did not come back"
xdotool key --clearmodifiers alt+F4
e2e_wait_exit 100 || e2e_fail "the program did not end"
echo "E2E OK: cell_popup (renamed the shown picture, trashed another)"
