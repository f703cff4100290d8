#!/usr/bin/env bash
# Retakes the pictures of the manual and the README (help/images) from the
# real windows, drawn offscreen on the sample nets: scripts/screenshots.sh
# Needs no display; run it after changing a window.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" tessaly_screenshots
cd "$root/build/default/bin"
QT_QPA_PLATFORM=offscreen ./tessaly_screenshots "$root/help/images"
# The help browser's own pictures show the manual beside the program: copy
# the new pictures there and take them again.
"$root/scripts/build.sh" help_pages
QT_QPA_PLATFORM=offscreen ./tessaly_screenshots "$root/help/images"
echo "Pictures written to help/images"
