#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz (clang, sanitizers) and runs each of them in turn
# for SECONDES seconds (default 180): ./fuzz/lancer.sh [SECONDES] [target...]
# New corpus entries go to build-fuzz/corpus/<target>, findings to build-fuzz/trouvailles.
set -euo pipefail
cd "$(dirname "$0")/.."
secondes=${1:-180}
shift || true
cibles=("$@")
[ ${#cibles[@]} -gt 0 ] || cibles=(lecture_json filtres reglages geometrie chemins_portables)

scripts/installer.sh --fuzz
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DVIRLANE_FUZZ=ON \
    -DVIRLANE_TESTS=OFF -DVIRLANE_BENCH=OFF >/dev/null
cmake --build build-fuzz -j2
mkdir -p build-fuzz/trouvailles build-fuzz/journaux
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"
for cible in "${cibles[@]}"; do
    mkdir -p "build-fuzz/corpus/$cible"
    echo "== fuzz_$cible ($secondes s)"
    build-fuzz/fuzz/"fuzz_$cible" -max_total_time="$secondes" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/trouvailles/$cible-" \
        "build-fuzz/corpus/$cible" "fuzz/graines/$cible" 2>&1 |
        tee "build-fuzz/journaux/$cible.txt" | grep -E 'DONE|ERROR|SUMMARY|property' || true
done
