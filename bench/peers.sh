#!/bin/bash
# Vedral beside the viewers a user would pick instead, on the same fixtures, same machine, same run; prints
# medians and the ratios. Peers that are not installed are skipped (vipsthumbnail: libvips-tools; feh; qimgv).
# Usage: bench/peers.sh BUILD_DIR [FIXTURE_DIR]      (Xvfb is started for the peers that need a screen)
set -uo pipefail
build=${1:?usage: peers.sh BUILD_DIR [FIXTURE_DIR]}
here=$(cd "$(dirname "$0")" && pwd)
fix=${2:-${VEDRAL_BENCH_DIR:-${TMPDIR:-/tmp}/vedral-bench-fixtures}}
bash "$here/make_fixtures.sh" "$fix" >/dev/null || exit 1
export VEDRAL_BENCH_DIR=$fix
runs=${RUNS:-5}
mapfile -t photos < <(ls "$fix"/photos/*.jpg | head -24)
now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {if (NR) print (NR % 2 ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2); else print "nan"}'; }
# Runs a command RUNS times with a time limit; prints the median wall time in ms.
timed() {
    local t0 t1
    for ((i = 0; i < runs; ++i)); do
        t0=$(now); timeout 120 "$@" >/dev/null 2>&1; t1=$(now)
        echo $(( (t1 - t0) / 1000000 ))
    done | median
}
# A Google Benchmark row's real time (ms), median aggregate when there is one.
bm() {
    local bin=$1 filter=$2
    "$build/bin/$bin" --benchmark_filter="$filter" --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
rows = json.load(sys.stdin)["benchmarks"]
med = [r for r in rows if r.get("aggregate_name") == "median"]
r = (med or rows)[0]
print(round(r["real_time"], 1), *[f"{k}={round(v, 1)}" for k, v in r.items() if k.endswith("_MB") or k.endswith("_ms")])'
}
ratio() { python3 -c "import sys; a, b = float(sys.argv[1]), float(sys.argv[2]); print(f'{a / b:.2f}' if b > 0 else 'n/a')" "$1" "$2"; }

need_screen() {
    [[ -n ${DISPLAY:-} ]] && return 0
    command -v Xvfb >/dev/null || return 1
    Xvfb :97 -screen 0 1920x1080x24 >/dev/null 2>&1 & xvfb=$!
    export DISPLAY=:97; sleep 1
}
trap '[[ -n ${xvfb:-} ]] && kill $xvfb 2>/dev/null' EXIT

echo "fixtures: $fix (${#photos[@]} photos of $(identify -format '%wx%h' "${photos[0]}" 2>/dev/null), $(du -m "${photos[0]}" | cut -f1) MB)"
printf '%-58s %12s %12s %8s\n' "measure" "Vedral ms" "peer ms" "ratio"

read -r step _ < <(bm bench_user BM_StepToNextSettled)
printf '%-58s %12s %12s %8s\n' "step to the next picture, settled on screen" "$step" "-" "-"

read -r page rest < <(bm bench_index BM_IndexPage)
if command -v vipsthumbnail >/dev/null; then
    out=$(mktemp -d)
    vips=$(timed bash -c "printf '%s\n' \"\$@\" | xargs -P14 -n2 vipsthumbnail -s 87x65 -o '$out/%s.jpg'" _ "${photos[@]}")
    rm -rf "$out"
    printf '%-58s %12s %12s %8s\n' "page of 24 thumbnails (peer: vipsthumbnail on 14 processes)" "$page" "$vips" "$(ratio "$page" "$vips")"
else
    printf '%-58s %12s %12s %8s\n' "page of 24 thumbnails (vipsthumbnail not installed)" "$page" "-" "-"
fi
echo "    page memory: $rest"

read -r first _ < <(bm bench_user BM_FirstPictureIn100kFolder)
printf '%-58s %12s %12s %8s\n' "first picture, a file in a folder of 100,000 entries" "$first" "-" "-"

read -r cold _ < <(bm bench_user BM_PicturePaintedCold)
if command -v feh >/dev/null && need_screen; then
    fehms=$(timed feh --on-last-slide quit -D 0.01 -x "${photos[0]}")
    printf '%-58s %12s %12s %8s\n' "6000x4000 JPEG painted (peer: feh, start to quit after the paint)" "$cold" "$fehms" "$(ratio "$cold" "$fehms")"
else
    printf '%-58s %12s %12s %8s\n' "6000x4000 JPEG painted (feh not installed)" "$cold" "-" "-"
fi
command -v qimgv >/dev/null && echo "qimgv: installed, but it has no way to exit after the first paint; not timed" ||
    echo "qimgv: not installed"
