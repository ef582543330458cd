#!/usr/bin/env bash
# Fails when a C++ file of the program, its tests, fuzz targets or benchmarks is not in the style of
# .clang-format; `scripts/check-format.sh --fix` rewrites them in place.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
tool="${CLANG_FORMAT:-clang-format}"
mapfile -d '' files < <(find src tests fuzz bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "${1:-}" = "--fix" ]; then
    "$tool" -i "${files[@]}"
else
    "$tool" --dry-run --Werror "${files[@]}"
fi
