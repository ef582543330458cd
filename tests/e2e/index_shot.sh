#!/usr/bin/env bash
# The index window on a folder of pictures and movie clips under a real X server: the page fills, "play all"
# sets the cell movies going (two screenshots a moment apart differ inside a movie cell and not inside a
# picture cell), and the screenshot is kept in E2E_SHOT_DIR when that is set.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
bin="$1"
command -v ffmpeg >/dev/null || { echo "E2E SKIP: no ffmpeg"; exit 0; }

e2e_start_x
export VEDRAL_NO_AUDIO=1

# The folder: four pictures first, then four clips.
pics="$E2E_TMP/pics"
mkdir -p "$pics"
i=0
for colour in tomato gold seagreen royalblue; do
    i=$((i + 1))
    convert -size 320x240 "gradient:$colour-white" -fill black -draw "circle 160,120 160,60" \
        "$pics/p$i.jpg" || e2e_fail "convert"
done
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }
ff -f lavfi -i "testsrc=size=160x120:rate=25:duration=20" -c:v mpeg4 -q:v 5 "$pics/q1.avi" || e2e_fail "ffmpeg"
ff -f lavfi -i "testsrc2=size=160x120:rate=25:duration=20" -c:v mpeg4 -q:v 5 "$pics/q2.avi"
ff -f lavfi -i "smptebars=size=160x120:rate=25:duration=20" -c:v mpeg1video -b:v 300k -f mpeg "$pics/q3.mpg"
ff -f lavfi -i "mandelbrot=size=160x120:rate=25" -t 20 -c:v mjpeg -q:v 5 "$pics/q4.avi"

e2e_settings "Path=$pics"
e2e_run_vedral "$bin"

# The index window takes the folder as its caption once its page is built.
index=$(e2e_wait_window " $pics") || e2e_fail "no index window: $(cat "$E2E_TMP/vedral.log")"
sleep 1.5
# Play all: the first button of the bar (2020, 7815 twips: 135, 521 pixels; 25 x 22).
xdotool mousemove --window "$index" 147 532 click 1
sleep 1.5
shot1="$E2E_TMP/index1.png"
shot2="$E2E_TMP/index2.png"
import -window "$index" "$shot1" || e2e_fail "no screenshot"
sleep 0.6
import -window "$index" "$shot2"

# Cell 4 (row 1, column 0) holds q1.avi; cell 0 holds p1.jpg. Their places in the window, in pixels:
# the grid starts at 2,-3; a cell frame is 93 x 86 and the rows are 85 apart, the columns 101.
movie_area="80x40+6+93"
picture_area="80x60+6+6"
crop() { convert "$1" -crop "$2" +repage "$3"; }
crop "$shot1" "$movie_area" "$E2E_TMP/m1.png"
crop "$shot2" "$movie_area" "$E2E_TMP/m2.png"
crop "$shot1" "$picture_area" "$E2E_TMP/c1.png"
crop "$shot2" "$picture_area" "$E2E_TMP/c2.png"
moved=$(compare -metric AE "$E2E_TMP/m1.png" "$E2E_TMP/m2.png" null: 2>&1 | cut -d' ' -f1)
still=$(compare -metric AE "$E2E_TMP/c1.png" "$E2E_TMP/c2.png" null: 2>&1 | cut -d' ' -f1)
colours=$(convert "$E2E_TMP/c1.png" -format %k info:)
if [ -n "$E2E_SHOT_DIR" ]; then
    mkdir -p "$E2E_SHOT_DIR"
    cp "$shot2" "$E2E_SHOT_DIR/index_page.png"
    import -window root "$E2E_SHOT_DIR/index_screen.png"
fi
[ "${moved:-0}" -gt 100 ] || e2e_fail "the movie cell did not move ($moved pixels changed)"
[ "${still:-1}" -eq 0 ] || e2e_fail "the picture cell changed ($still pixels)"
[ "${colours:-0}" -gt 20 ] || e2e_fail "the picture cell shows no picture ($colours colours)"

# Closing the main window ends the program.
main=""
for w in $(e2e_wait_windows ".*Vedral.*" 1); do
    [ "$w" = "$index" ] || main=$w
done
[ -n "$main" ] || e2e_fail "no main window"
e2e_settle "$main" || e2e_fail "the window did not come forward"
sleep 0.3
xdotool key --clearmodifiers alt+F4
e2e_wait_exit 100 || e2e_fail "the program did not end"
echo "E2E OK: index_shot (movie cell $moved pixels changed, picture cell $still)"
