#!/usr/bin/env bash
# Sets up (missing Debian packages, build) and runs the whole test suite.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/setup.sh"
cd "${VEDRAL_BUILD_DIR:-$here/build}"
exec ctest --output-on-failure -j"$(nproc)" "$@"
