#!/usr/bin/env bash
# Maximise and restore the main window under a window manager, once by the window manager's own command and
# once by a double click on the title bar: each time it fills the screen and stays maximised, and the restore
# brings back the place and size it had before.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
bin="$1"

e2e_start_x

pics="$E2E_TMP/pics"
mkdir -p "$pics"
convert -size 640x480 xc:red "$pics/a.jpg"
convert -size 64x48 xc:green "$pics/b.jpg"
e2e_settings

e2e_run_vedral "$bin" "$pics/a.jpg"
main=$(e2e_wait_window " a.jpg  - Vedral ") || e2e_fail "the main window did not show a.jpg"

# "X Y WIDTH HEIGHT" of the client area in root coordinates.
geometry() {
    xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^  Width:/ {w=$NF} /^  Height:/ {h=$NF} END {print x, y, w, h}'
}
maximised() { xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
framed() { xprop -id "$main" _NET_FRAME_EXTENTS | grep -q '= '; }

# Waits until CONDITION (a command) holds.
wait_for() {
    for _ in $(seq 1 150); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Every event the program had is handled, and so is every request it made of the window manager: the about
# box (Alt+B) is mapped only after both, and closing it leaves the main window as it was.
settle() {
    e2e_settle "$main" || e2e_fail "the window did not come forward"
    xdotool key --clearmodifiers alt+b
    local about
    about=$(e2e_wait_windows " About Vedral" 1) || e2e_fail "$1: the about box did not open"
    about=$(printf '%s\n' "$about" | tail -n1)
    xdotool windowactivate --sync "$about" 2>/dev/null
    xdotool key --clearmodifiers Escape
    wait_for sh -c "! xdotool search --onlyvisible --name '^ About Vedral\$' >/dev/null 2>&1" || e2e_fail "$1: the about box did not close"
}

wait_for framed || e2e_fail "the window manager did not frame the main window"
settle "start"
before=$(geometry)
read -r _ _ bw _ <<<"$before"
[ "$bw" -lt 800 ] || e2e_fail "the main window starts at $before, not at its design size"

check_round() {
    local how="$1" do_max="$2" do_restore="$3"
    $do_max
    wait_for maximised || e2e_fail "$how: the window was not maximised"
    wait_for sh -c "[ \"\$(xwininfo -id $main | awk '/^  Width:/ {print \$NF}')\" -ge 1500 ]" ||
        e2e_fail "$how: the maximised window is $(geometry)"
    settle "$how, maximised"
    maximised || e2e_fail "$how: the window left the maximised state by itself"
    read -r _ _ mw mh <<<"$(geometry)"
    [ "$mw" -ge 1500 ] && [ "$mh" -ge 1100 ] || e2e_fail "$how: the maximised window is $(geometry)"
    e2e_shot "maximised-$how.png"

    $do_restore
    wait_for sh -c "! xprop -id $main _NET_WM_STATE | grep -q MAXIMIZED" || e2e_fail "$how: the window stayed maximised"
    settle "$how, restored"
    local after
    after=$(geometry)
    [ "$after" = "$before" ] || e2e_fail "$how: restored to $after, before the maximise it was $before"
    e2e_shot "restored-$how.png"
}

toggle() { wmctrl -i -r "$main" -b toggle,maximized_vert,maximized_horz; }
# A double click on the title bar, a little left of the centre of the frame's top edge.
title_double_click() {
    read -r x y w _ <<<"$(geometry)"
    xdotool mousemove $((x + w / 3)) $((y > 10 ? y - 8 : 4)) click --repeat 2 --delay 80 1
}

check_round "wmctrl" toggle toggle
check_round "title-bar" title_double_click title_double_click

e2e_settle "$main" || e2e_fail "the window did not come forward"
xdotool key --clearmodifiers alt+F4
e2e_wait_exit 100 || e2e_fail "the program did not end after closing the main window"
echo "E2E OK: maximise_restore"
