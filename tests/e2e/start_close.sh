#!/usr/bin/env bash
# First start with a fresh HOME: the language window, then the main and index windows; closing the
# main window ends the program and the chosen language and the folder shown last are in the settings file.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
bin="$1"

e2e_start_x
e2e_run_vedral "$bin"

# The language window comes first, alone.
lang=$(e2e_wait_window " Vedral") || e2e_fail "no language window"
sleep 0.5
# Press "English" as a user would: a click in the middle of the button.
xdotool mousemove --window "$lang" 97 59 click 1
# The main window keeps " Vedral"; the index window beside it shows the folder it lists.
sleep 1
main=$(e2e_wait_window " Vedral") || e2e_fail "the main window did not appear"
index=""
for _ in $(seq 1 50); do
    index=$(xdotool search --onlyvisible --name "^ /" 2>/dev/null | head -n1)
    [ -n "$index" ] && break
    sleep 0.2
done
[ -n "$index" ] || e2e_fail "the index window did not appear"
[ "$(e2e_window_x "$index")" -gt "$(e2e_window_x "$main")" ] || e2e_fail "the index window is not right of the main window"
e2e_shot start.png
e2e_settle "$main" || e2e_fail "the window did not come forward"
sleep 0.3
xdotool key --clearmodifiers alt+F4
e2e_wait_exit 100 || e2e_fail "the program did not end after closing the main window"
[ "${E2E_APP_RC:-1}" -eq 0 ] || e2e_fail "exit code $E2E_APP_RC"

ini="$XDG_CONFIG_HOME/Vedral/Vedral.ini"
[ -f "$ini" ] || e2e_fail "no settings file"
grep -q '^Language=EN' "$ini" || e2e_fail "Language not saved: $(cat "$ini")"
# The folder shown last is saved at the end (the start deleted the key).
grep -q '^Path=/' "$ini" || e2e_fail "Path not saved: $(cat "$ini")"
echo "E2E OK: start_close"
