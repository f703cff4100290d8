#!/usr/bin/env bash
# Configures (once) and builds the default preset: scripts/build.sh [TARGET...]
# Ninja rebuilds only what changed, and re-runs CMake by itself when a
# CMakeLists.txt changes, so a second run with nothing changed does nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if [[ ! -f build/default/CMakeCache.txt ]]; then
  cmake --preset default
fi
if [[ $# -gt 0 ]]; then
  cmake --build --preset default --target "$@"
else
  cmake --build --preset default
fi
