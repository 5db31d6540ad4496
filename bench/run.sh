#!/usr/bin/env bash
# Builds the benchmarks, creates the synthetic tree once, and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
arbre=${VIRLANE_BENCH_ARBRE:-/tmp/virlane-bench/arbre}
# The same shape with 20,000 hard links, for sizes on disk.
arbre_liens=${VIRLANE_BENCH_ARBRE_LIENS:-/tmp/virlane-bench/arbre-liens}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVIRLANE_BENCH=ON -DVIRLANE_UNITY=ON >/dev/null
cmake --build build -j2 --target generer_arbre bench_scan bench_export bench_cli \
    affichage_arbre bench_docx bench_lecture_json bench_favoris bench_profondeur bench_page_html bench_instantane \
    bench_hors_vue
if [ ! -d "$arbre" ]; then
    mkdir -p "$(dirname "$arbre")"
    build/bench/generer_arbre "$arbre"
fi
if [ ! -d "$arbre_liens" ]; then
    mkdir -p "$(dirname "$arbre_liens")"
    build/bench/generer_arbre "$arbre_liens" --liens 20000
fi
build/bench/bench_scan "$arbre" --liens "$arbre_liens" "$@"
build/bench/bench_export
build/bench/bench_cli "$arbre"
build/bench/bench_instantane "$arbre"
build/bench/bench_hors_vue
# The tree view: one process per size, so that each peak of memory is its own.
for n in 100000 1000000 10000000; do
    build/bench/affichage_arbre "$n"
done
# The exported page's filter in headless Chromium (playwright-core from the lock file, no
# browser download).
if [ ! -d build/bench/navigateur/node_modules/playwright-core ]; then
    (cd build/bench/navigateur && npm ci --no-audit --no-fund --loglevel=error)
fi
build/bench/bench_page_html
