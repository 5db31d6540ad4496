#!/usr/bin/env bash
# Builds the benchmarks, creates the synthetic tree once, and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
arbre=${VIRLANE_BENCH_ARBRE:-/tmp/virlane-bench/arbre}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVIRLANE_BENCH=ON >/dev/null
cmake --build build -j2 --target generer_arbre bench_scan bench_export bench_cli \
    affichage_arbre bench_docx bench_lecture_json bench_favoris bench_profondeur bench_instantane
if [ ! -d "$arbre" ]; then
    mkdir -p "$(dirname "$arbre")"
    build/bench/generer_arbre "$arbre"
fi
build/bench/bench_scan "$arbre" "$@"
build/bench/bench_export
build/bench/bench_cli "$arbre"
build/bench/bench_instantane "$arbre"
# The tree view: one process per size, so that each peak of memory is its own.
for n in 100000 1000000; do
    build/bench/affichage_arbre "$n"
done
