#!/usr/bin/env bash
# Builds the folder-analysis tests with the undefined-behaviour sanitizer in build-ubsan (a
# finding aborts the test that meets it) and runs them. Extra arguments go to ctest.
#   ./scripts/ubsan.sh [ctest options...]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-ubsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIRLANE_UBSAN=ON \
    -DVIRLANE_BENCH=OFF >/dev/null
essais=(tst_tailles tst_filtres tst_ordre_noms tst_scan_thread tst_statut_analyse tst_analyse
    tst_ouverture_sans_lien tst_noms_natifs)
cmake --build build-ubsan -j2 --target "${essais[@]}"
cd build-ubsan
motif="^($(IFS='|'; echo "${essais[*]}"))\$"
UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -R "$motif" "$@"
