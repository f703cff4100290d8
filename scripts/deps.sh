#!/usr/bin/env bash
# Installs the Debian packages Tessaly needs to build, test and run, and only
# those that are missing: a second run costs one dpkg query and nothing else.
#
#   scripts/deps.sh          what the build, the tests and the editor need
#   scripts/deps.sh --fuzz   also clang and its sanitizer runtime, for fuzz/,
#                            and time, which scripts/fuzz.sh measures with
#   scripts/deps.sh --bench  also SciPy, the reference of bench/scipy_steady.py
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config lld
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev qt6-qpa-plugins libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev libpugixml-dev
  libgraphviz-dev  # lays out imported nets that come without a drawing
  xvfb xauth fonts-dejavu-core
  libeigen3-dev  # the iterative steady-state solver
  libsuitesparse-dev  # UMFPACK, the yardstick of the Gauss benchmark
  4ti2  # its zsolve is the tests' independent check of the invariants
)
case "${1:-}" in
  --fuzz) packages+=(clang libclang-rt-14-dev time) ;;
  --bench) packages+=(python3-scipy) ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
  [[ "$status" == ii* ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "deps.sh: installing ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "deps.sh: run as root to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
