#!/usr/bin/env bash
# Installs what is missing, builds Virlane and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
# The compiler cache keys paths relative to the checkout: a fresh clone elsewhere reuses it.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
scripts/installer.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVIRLANE_UNITY=ON
cmake --build build -j2 --target virlane
exec build/src/app/virlane "$@"
