#!/usr/bin/env bash
# Killed during the exit save, the program leaves its settings whole: the image list of 1,000 entries is
# there completely (the old file or the new one, never part of it), and no temporary file stays behind.
# A read-only settings file is left as it is.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
bin="$1"

e2e_start_x
pics="$E2E_TMP/pics"
mkdir -p "$pics"
convert -size 64x48 xc:blue "$pics/a.bmp" || e2e_fail "no fixture"
ini="$XDG_CONFIG_HOME/Vedral/Vedral.ini"
mkdir -p "$(dirname "$ini")"

# The old file has no xTime: a file that has one was written by the exit save.
write_old() {
    {
        printf '[UserDef]\nLanguage=EN\nPath=%s\n\n[Favor]\n' "$pics"
        for i in $(seq 0 999); do printf '%d=/photos/album/picture-%d.jpg\n' "$i" "$i"; done
    } >"$ini"
}

# The whole list: keys 0 to 999 in order, each with its own path, and nothing else in the section.
list_is_whole() {
    awk -F= 'BEGIN { n = 0 } /^\[/ { sec = $0; next }
        sec == "[Favor]" && NF { if ($1 != n || $2 != "/photos/album/picture-" n ".jpg") bad = 1; n++ }
        END { exit !(n == 1000 && !bad) }' "$ini"
}

# Starts the program, waits until it shows its windows, asks the main window to close and returns its id.
start_and_close() {
    e2e_run_vedral "$bin"
    local main
    # By the picture it shows: the index window too is named " Vedral" until it has its folder.
    main=$(e2e_wait_window " a.bmp  - Vedral ") || e2e_fail "the main window did not show a.bmp"
    e2e_wait_window " $pics" >/dev/null || e2e_fail "the index window did not show the folder"
    wmctrl -i -c "$main" || e2e_fail "cannot ask the main window to close"
}

old=0 new=0
for delay in 0 0.005 0.01 0.015 0.02 0.05 0.1 0.15 0.2 0.3 0.5 0.8 1.2 2; do
    write_old
    start_and_close
    sleep "$delay"
    kill -KILL "$E2E_APP_PID" 2>/dev/null
    wait "$E2E_APP_PID" 2>/dev/null
    E2E_APP_PID=""
    list_is_whole || e2e_fail "killed ${delay}s into the exit the image list is not whole: $(grep -c '^[0-9]*=' "$ini") entries"
    if grep -q '^xTime=' "$ini"; then new=$((new + 1)); else old=$((old + 1)); fi
done
echo "killed runs: $old left the old file, $new the new one"

# A normal exit afterwards: the list is written whole and no temporary file of a killed save is left.
write_old
start_and_close
e2e_wait_exit 100 || e2e_fail "the program did not end after closing the main window"
list_is_whole || e2e_fail "after a normal exit the image list is not whole"
grep -q '^xTime=' "$ini" || e2e_fail "the exit did not save the preferences"
strays=$(ls -A "$(dirname "$ini")" | grep -v '^Vedral.ini$')
[ -z "$strays" ] || e2e_fail "temporary files left: $strays"

# A settings file the user made read-only is kept as it is on exit.
write_old
chmod 0444 "$ini"
before=$(md5sum <"$ini")
start_and_close
e2e_wait_exit 100 || e2e_fail "the program did not end with a read-only settings file"
[ "$(md5sum <"$ini")" = "$before" ] || e2e_fail "the read-only settings file was replaced"
[ "$(stat -c %a "$ini")" = 444 ] || e2e_fail "the settings file lost its mode: $(stat -c %a "$ini")"
echo "E2E OK: exit_save_kill"
