#!/bin/bash
# Camera-sized fixtures for the benchmarks: 24-megapixel JPEGs of about 8 MB (plasma with noise, quality 90),
# and folders of 1k / 20k / 100k entries with one picture in ten. Usage: make_fixtures.sh DIR [PICTURES]
set -euo pipefail
dir=${1:?usage: make_fixtures.sh DIR [PICTURES]}
count=${2:-24}
mkdir -p "$dir/photos"
command -v convert >/dev/null || { echo "ImageMagick (convert) is needed" >&2; exit 1; }
made=()
for ((i = 0; i < count; ++i)); do
    f=$(printf '%s/photos/photo%02d.jpg' "$dir" "$i")
    [[ -s $f ]] && continue
    # Each picture its own seed; a few run side by side.
    timeout 300 convert -seed $((i + 1)) -size 6000x4000 plasma:fractal -attenuate 0.15 +noise Gaussian \
        -quality 90 "$f" &
    made+=($!)
    if (( ${#made[@]} >= 6 )); then wait "${made[0]}"; made=("${made[@]:1}"); fi
done
wait
for n in 1000 20000 100000; do
    d="$dir/folder$n"
    [[ -f $d/.done ]] && continue
    mkdir -p "$d"
    for ((k = 0; k < n; ++k)); do
        if (( k % 10 == 0 )); then
            ln -f "$dir/photos/photo$(printf %02d $(( (k / 10) % count )))".jpg "$d/img$k.jpg" 2>/dev/null ||
                cp "$dir/photos/photo$(printf %02d $(( (k / 10) % count )))".jpg "$d/img$k.jpg"
        else
            : > "$d/doc$k.txt"
        fi
    done
    touch "$d/.done"
done
echo "$dir"
