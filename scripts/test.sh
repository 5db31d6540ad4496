#!/usr/bin/env bash
# Installs what is missing, builds the program and the tests (not the benchmarks: bench/run.sh
# builds those) and runs the whole test suite. Under CI every warning is an error.
set -euo pipefail
cd "$(dirname "$0")/.."
# The compiler cache keys paths relative to the checkout: a fresh clone elsewhere reuses it.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
scripts/installer.sh --tests
werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVIRLANE_BENCH=OFF -DVIRLANE_UNITY=ON \
    -DVIRLANE_WERROR="$werror"
cmake --build build -j2
cd build
ctest --output-on-failure -j2 "$@"
