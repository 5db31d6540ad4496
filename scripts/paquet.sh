#!/usr/bin/env bash
# Installs what is missing, builds Virlane for a system-wide installation and makes its Debian
# package, virlane_VERSION_ARCH.deb, at the top of the source tree:
#   ./scripts/paquet.sh && sudo apt install ./virlane_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/installer.sh --paquet
cmake -S . -B build-paquet -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DVIRLANE_TESTS=OFF -DVIRLANE_BENCH=OFF
cmake --build build-paquet -j2
(cd build-paquet && cpack -G DEB)
rm -f virlane_*.deb
cp build-paquet/virlane_*.deb .
ls virlane_*.deb
