#!/usr/bin/env bash
# The program started with a photo on the command line shows it; "Fit window" fits it to the window. Started
# again with a movie, it plays it in the main window. Screenshots go to $E2E_SHOT_DIR when it is set; each run
# must keep the program alive and end it cleanly.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
bin="$1"

e2e_start_x
export VEDRAL_NO_AUDIO=1
e2e_settings

media="$E2E_TMP/media"
mkdir -p "$media"
convert -size 1600x1000 gradient:'#f0c040'-'#2050a0' -fill '#ffffff' -draw 'circle 800,500 800,200' \
    -fill '#c03030' -draw 'rectangle 150,150 550,450' -quality 90 "$media/photo.jpg" 2>/dev/null \
    || e2e_fail "no photo made"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "testsrc=size=320x240:rate=25:duration=30" \
    -c:v mpeg4 -q:v 4 "$media/clip.avi" || e2e_fail "no movie made"

close_main() {
    e2e_settle "$1" || e2e_fail "the main window did not settle before its close"
    xdotool key --clearmodifiers alt+F4
    e2e_wait_exit 100 || e2e_fail "the program did not end after closing the main window"
    [ "${E2E_APP_RC:-1}" -eq 0 ] || e2e_fail "exit code $E2E_APP_RC"
}

# --- A photo, then "Fit window" -----------------------------------------------------------------------------
e2e_run_vedral "$bin" "$media/photo.jpg"
main=$(e2e_leftmost_window " photo.jpg  - Vedral ") || e2e_fail "no main window with the photo"
e2e_settle "$main" || e2e_fail "the main window did not settle"
e2e_alive
e2e_shot "photo_full.png"
# A bigger window, then a click on the option "Fit window" (twips 2820, 1170 in the toolbar frame, which is
# centred in a window wider than 5870 twips: Left = (W - 5730) / 2 - 50).
xdotool windowsize --sync "$main" 900 700 2>/dev/null
e2e_settle "$main" || e2e_fail "the main window did not settle at its new size"
width=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
frame_left=$(( (width * 15 - 5730) / 2 - 50 ))
[ "$frame_left" -lt 0 ] && frame_left=0
xdotool mousemove --window "$main" $(( (frame_left + 2820) / 15 + 8 )) $(( 1170 / 15 + 9 )) click 1
sleep 1
e2e_alive
e2e_shot "photo_fit.png"
close_main "$main"

# --- A movie, playing ---------------------------------------------------------------------------------------
e2e_run_vedral "$bin" "$media/clip.avi"
main=$(e2e_leftmost_window " clip.avi  - Vedral ") || e2e_fail "no main window with the movie"
sleep 3
e2e_alive
e2e_shot "movie.png"
close_main "$main"
echo "E2E OK: display_shot"
