#!/usr/bin/env bash
# An association made in the program's own dialog takes effect on the desktop: under a plain window manager
# `xdg-open picture.jpg` (and `gio open`) start the program on the picture.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
bin="$1"

e2e_start_x
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID XDG_SESSION_DESKTOP BROWSER

pics="$E2E_TMP/pics"
mkdir -p "$pics"
convert -size 64x48 xc:red "$pics/a.jpg"
convert -size 64x48 xc:green "$pics/b c.jpg"
e2e_settings

close_main() {
    e2e_settle "$1" || e2e_fail "the window did not come forward"
    xdotool key --clearmodifiers alt+F4
}

e2e_run_vedral "$bin" "$pics/a.jpg"
main=$(e2e_wait_window " a.jpg  - Vedral ") || e2e_fail "the main window did not show a.jpg"
e2e_settle "$main" || e2e_fail "the main window did not settle"
# The association button (cmdLink at 4560, 2115 twips), then the JPEG box of the dialog.
before=$(e2e_app_windows)
xdotool mousemove --window "$main" $((4560 / 15 + 10)) $((2115 / 15 + 8)) click 1
dialog=$(e2e_wait_new_window "$before") || e2e_fail "the association dialog did not open"
e2e_settle "$dialog" || e2e_fail "the association dialog did not settle"
xdotool mousemove --window "$dialog" $(((70 + 420 + 150) / 15)) $(((150 + 300 + 187) / 15)) click 1
e2e_shot "associations_dialog.png"
# OK by the keyboard, as its place depends on the dialog's frame: past the other twelve boxes and Cancel.
xdotool key --clearmodifiers --delay 50 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space
for _ in $(seq 1 50); do
    grep -q '^image/jpeg=vedral.desktop' "$XDG_CONFIG_HOME/mimeapps.list" 2>/dev/null && break
    sleep 0.2
done
grep -q '^image/jpeg=vedral.desktop' "$XDG_CONFIG_HOME/mimeapps.list" 2>/dev/null ||
    e2e_fail "no default written: $(cat "$XDG_CONFIG_HOME/mimeapps.list" 2>&1)"
e2e_settle "$main" || e2e_fail "the main window did not come back"
close_main "$main"
e2e_wait_exit 100 || e2e_fail "the program did not end"

# The desktop's openers now start the program on a picture (xdg-open waits for it, as it runs it itself).
for opener in xdg-open gio; do
    if [ "$opener" = gio ]; then
        gio open "$pics/b c.jpg" >"$E2E_TMP/opener.log" 2>&1 &
    else
        xdg-open "$pics/b c.jpg" >"$E2E_TMP/opener.log" 2>&1 &
    fi
    opener_pid=$!
    shown=$(e2e_wait_window " b c.jpg  - Vedral ") || e2e_fail "$opener did not start the program: $(cat "$E2E_TMP/opener.log")"
    e2e_settle "$shown" || e2e_fail "the window $opener started did not settle"
    e2e_shot "associations_$opener.png"
    close_main "$shown"
    for _ in $(seq 1 100); do
        xdotool search --onlyvisible --name "^ b c.jpg  - Vedral \$" >/dev/null 2>&1 || break
        sleep 0.2
    done
    wait "$opener_pid" || e2e_fail "$opener failed: $(cat "$E2E_TMP/opener.log")"
done
echo "E2E OK: associations"
