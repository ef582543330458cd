#!/usr/bin/env bash
# F8 on a playing movie: the grab dialog proposes clip_(1).bmp, Return accepts it, and the bitmap holds the
# movie's frame (its own size less one pixel each way, not black). Then Alt+P on a picture: the print dialog
# prints to a PDF, whose page shows the picture at its own size near the printable area's corner.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
bin="$(cd "$1" && pwd)"
command -v pdftoppm >/dev/null || { echo "E2E SKIP: grab_print needs pdftoppm (poppler-utils)"; exit 0; }

e2e_start_x
export VEDRAL_NO_AUDIO=1
e2e_settings

media="$E2E_TMP/media"
mkdir -p "$media"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "testsrc=size=320x240:rate=25:duration=60" \
    -c:v mpeg4 -q:v 4 "$media/clip.avi" || e2e_fail "no movie made"
convert -size 400x300 xc:'#2050a0' -fill '#c03030' -draw 'rectangle 0,0 199,149' "$media/photo.bmp" 2>/dev/null \
    || e2e_fail "no picture made"

# Waits for a visible window whose name holds TEXT; prints its id.
wait_dialog() {
    local id
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$id" ] && { printf '%s\n' "$id"; return 0; }
        sleep 0.2
    done
    return 1
}

close_main() {
    e2e_settle "$1" || e2e_fail "the window did not come forward"
    sleep 0.3
    xdotool key --clearmodifiers alt+F4
    e2e_wait_exit 100 || e2e_fail "the program did not end after closing the main window"
    [ "${E2E_APP_RC:-1}" -eq 0 ] || e2e_fail "exit code $E2E_APP_RC"
}

# --- F8 on the playing movie --------------------------------------------------------------------------------
e2e_run_vedral "$bin" "$media/clip.avi"
main=$(e2e_leftmost_window " clip.avi  - Vedral ") || e2e_fail "no main window with the movie"
sleep 3
e2e_alive
e2e_settle "$main" || e2e_fail "the window did not come forward"
sleep 0.3
xdotool key --clearmodifiers F8
dlg=$(wait_dialog "Grab current image to a file") || e2e_fail "no grab dialog"
sleep 0.5
e2e_shot "grab_dialog.png"
xdotool windowactivate --sync "$dlg" 2>/dev/null
xdotool key --clearmodifiers Return
grabbed="$media/clip_(1).bmp"
for _ in $(seq 1 100); do [ -s "$grabbed" ] && break; sleep 0.2; done
[ -s "$grabbed" ] || e2e_fail "no bitmap at $grabbed: $(ls "$media")"
sleep 1
e2e_alive
e2e_shot "after_grab.png"
size=$(identify -format '%w %h' "$grabbed")
[ "$size" = "319 239" ] || e2e_fail "grabbed bitmap is $size, not the movie's 320 x 240 less one pixel"
mean=$(convert "$grabbed" -colorspace Gray -format '%[fx:mean]' info:)
awk -v m="$mean" 'BEGIN { exit !(m > 0.15) }' || e2e_fail "grabbed bitmap is black (mean $mean)"
colours=$(convert "$grabbed" -colors 16 -unique-colors -format '%w' info:)
[ "$colours" -ge 6 ] || e2e_fail "grabbed bitmap is not the test picture ($colours colours)"
close_main "$main"

# --- Alt+P on a picture, printed into a PDF -----------------------------------------------------------------
cd "$HOME" || e2e_fail "no home"
e2e_run_vedral "$bin" "$media/photo.bmp"
main=$(e2e_leftmost_window " photo.bmp  - Vedral ") || e2e_fail "no main window with the picture"
sleep 1
e2e_settle "$main" || e2e_fail "the window did not come forward"
sleep 0.3
xdotool key --clearmodifiers alt+p
pdlg=$(wait_dialog "^Print") || e2e_fail "no print dialog"
sleep 0.5
e2e_shot "print_dialog.png"
xdotool windowactivate --sync "$pdlg" 2>/dev/null
xdotool key --clearmodifiers Return
pdf=""
for _ in $(seq 1 100); do
    pdf=$(find "$HOME" "$media" -maxdepth 1 -name '*.pdf' -size +0 2>/dev/null | head -1)
    [ -n "$pdf" ] && break
    sleep 0.2
done
[ -n "$pdf" ] || e2e_fail "no PDF was printed"
sleep 1
e2e_alive
pdftoppm -r 96 -png -singlefile "$pdf" "$E2E_TMP/page" || e2e_fail "the PDF does not render"
[ -n "$E2E_SHOT_DIR" ] && cp "$E2E_TMP/page.png" "$E2E_SHOT_DIR/printed_page.png"
# The picture's extent on the page (everything that is not white), at 96 pixels to the inch.
box=$(convert "$E2E_TMP/page.png" -fuzz 10% -trim -format '%w %h %X %Y' info:)
read -r w h x y <<<"$box"
x=${x#+}; y=${y#+}
[ $(( w >= 398 && w <= 402 && h >= 298 && h <= 302 )) -eq 1 ] || e2e_fail "printed picture is $w x $h, not 400 x 300"
[ "$x" -lt 120 ] && [ "$y" -lt 120 ] || e2e_fail "printed picture at $x,$y, not at the printable area's corner"
close_main "$main"
echo "E2E OK: grab_print"
