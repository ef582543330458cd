#!/usr/bin/env bash
# Sets up (missing Debian packages, build) and starts the viewer; an optional file path is passed on.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/setup.sh"
exec "${VEDRAL_BUILD_DIR:-$here/build}/bin/vedral" "$@"
