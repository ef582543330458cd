#!/usr/bin/env bash
# A rename onto an existing name is refused and changes nothing: the shown file keeps its name in the
# caption, and the next command (Delete) acts on it, not on the file whose name was typed.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
bin="$1"

e2e_start_x
pics="$E2E_TMP/pics"
mkdir -p "$pics"
convert -size 64x48 xc:blue "$pics/a.bmp" && convert -size 64x48 xc:red "$pics/b.bmp" || e2e_fail "no fixtures"
b_sum=$(md5sum <"$pics/b.bmp")
e2e_settings "Path=$pics"

e2e_run_vedral "$bin"
main=$(e2e_wait_window " a.bmp  - Vedral ") || e2e_fail "a.bmp is not shown at the start"
sleep 1

# Waits until the active window has the name (a regular expression).
wait_active() {
    for _ in $(seq 1 50); do
        xdotool getactivewindow getwindowname 2>/dev/null | grep -q "$1" && return 0
        sleep 0.2
    done
    return 1
}

e2e_settle "$main" || e2e_fail "the window did not come forward"
sleep 0.3
xdotool key --clearmodifiers alt+n
# The rename box takes the focus with the name selected: typing replaces it.
for _ in $(seq 1 50); do
    [ "$(xdotool getactivewindow 2>/dev/null)" != "$main" ] && break
    sleep 0.2
done
sleep 0.3
xdotool type --delay 30 "b.bmp"
xdotool key Return
wait_active "Error Renaming File" || e2e_fail "no message about the refused rename"
e2e_shot refused.png
xdotool key Return
sleep 1

name=$(xdotool getwindowname "$main")
[ "$name" = " a.bmp  - Vedral " ] || e2e_fail "after the refused rename the caption is '$name'"
[ -f "$pics/a.bmp" ] && [ "$(md5sum <"$pics/b.bmp")" = "$b_sum" ] || e2e_fail "a file changed"

# Delete now acts on a.bmp.
e2e_settle "$main" || e2e_fail "the window did not come forward"
sleep 0.3
xdotool key --clearmodifiers Delete
wait_active "Confirm File Delete" || e2e_fail "no delete confirmation"
xdotool key Return
for _ in $(seq 1 50); do
    [ -f "$pics/a.bmp" ] || break
    sleep 0.2
done
[ -f "$pics/a.bmp" ] && e2e_fail "Delete did not act on the shown a.bmp"
[ -f "$pics/b.bmp" ] && [ "$(md5sum <"$pics/b.bmp")" = "$b_sum" ] || e2e_fail "Delete acted on b.bmp"
e2e_shot after-delete.png

e2e_settle "$main" || e2e_fail "the window did not come forward"
xdotool key --clearmodifiers alt+F4
e2e_wait_exit 100 || e2e_fail "the program did not end"
echo "E2E OK: refused_rename"
