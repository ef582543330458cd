#!/usr/bin/env bash
# The session's end (SIGTERM), and Ctrl+C in the terminal (SIGINT), close the program as its close box does:
# the folder shown and the image list are in the settings file afterwards, and the exit code is 0.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
bin="$1"

e2e_start_x

pics="$E2E_TMP/pics"
mkdir -p "$pics"
convert -size 64x48 xc:red "$pics/a.jpg"
convert -size 64x48 xc:green "$pics/b.jpg"
ini="$XDG_CONFIG_HOME/Vedral/Vedral.ini"
mkdir -p "$XDG_CONFIG_HOME/Vedral"

for sig in TERM INT; do
    printf '[UserDef]\nLanguage=EN\n' >"$ini"
    e2e_run_vedral "$bin" "$pics/b.jpg"
    main=$(e2e_wait_window " b.jpg  - Vedral ") || e2e_fail "the main window did not show b.jpg"
    sleep 0.5
    # The toolbar's "Add to list" (cmdAdd at 3090, 2460 twips) puts the shown file on the image list.
    xdotool mousemove --window "$main" $((3090 / 15 + 10)) $((2460 / 15 + 8)) click 1
    sleep 0.5
    kill -"$sig" "$E2E_APP_PID"
    e2e_wait_exit 100 || e2e_fail "SIG$sig did not end the program"
    [ "${E2E_APP_RC:-1}" -eq 0 ] || e2e_fail "SIG$sig: exit code $E2E_APP_RC"
    grep -qx "Path=$pics" "$ini" || e2e_fail "SIG$sig: the folder was not saved: $(cat "$ini")"
    grep -qx "0=$pics/b.jpg" "$ini" || e2e_fail "SIG$sig: the image list was not saved: $(cat "$ini")"
done
echo "E2E OK: sigterm"
