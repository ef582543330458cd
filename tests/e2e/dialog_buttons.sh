#!/usr/bin/env bash
# Fixed-size dialogs under a window manager offer neither minimise nor maximise (the language window at the
# first start, the about box), the main window offers both, and the about box still takes the keys at once.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
bin="$1"

e2e_start_x
e2e_run_vedral "$bin"

# Waits until the window manager has set the actions it offers on window $1; prints them.
actions() {
    local a
    for _ in $(seq 1 100); do
        a=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null)
        case "$a" in *_NET_WM_ACTION_CLOSE*) printf '%s\n' "$a"; return 0 ;; esac
        sleep 0.1
    done
    return 1
}
no_min_max() {
    local a
    a=$(actions "$2") || e2e_fail "$1: the window manager offers nothing"
    case "$a" in *MINIMIZE* | *MAXIMIZE*) e2e_fail "$1 offers $a" ;; esac
}

lang=$(e2e_wait_window " Vedral") || e2e_fail "no language window"
no_min_max "the language window" "$lang"
xdotool mousemove --window "$lang" 97 59 click 1

main=""
for _ in $(seq 1 100); do
    for w in $(xdotool search --onlyvisible --name '^ Vedral$' 2>/dev/null); do
        [ "$w" != "$lang" ] && main="$w"
    done
    [ -n "$main" ] && break
    sleep 0.2
done
[ -n "$main" ] || e2e_fail "the main window did not appear"
a=$(actions "$main") || e2e_fail "the main window: the window manager offers nothing"
case "$a" in *MINIMIZE*MAXIMIZE*) ;; *) e2e_fail "the main window offers only $a" ;; esac

e2e_settle "$main" || e2e_fail "the window did not come forward"
xdotool key --clearmodifiers alt+b
about=$(e2e_wait_windows " About Vedral" 1) || e2e_fail "the about box did not open"
about=$(printf '%s\n' "$about" | tail -n1)
no_min_max "the about box" "$about"
e2e_shot about.png
# The about box has the focus as it opens: Escape closes it.
for _ in $(seq 1 50); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$about" ] && break
    sleep 0.1
done
xdotool key --clearmodifiers Escape
for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name '^ About Vedral$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^ About Vedral$' >/dev/null 2>&1 && e2e_fail "Escape did not close the about box"

e2e_settle "$main" || e2e_fail "the window did not come forward"
xdotool key --clearmodifiers alt+F4
e2e_wait_exit 100 || e2e_fail "the program did not end after closing the main window"
echo "E2E OK: dialog_buttons"
