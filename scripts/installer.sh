#!/usr/bin/env bash
# Installs the Debian packages that are missing: those of the build, and with --tests those
# of the test suite too, with --paquet those that make the Debian package. Does nothing when
# everything is already there.
set -euo pipefail

construction=(cmake g++ make pkg-config ccache qt6-base-dev qt6-base-dev-tools qt6-svg-dev
    qt6-image-formats-plugins nlohmann-json3-dev libzip-dev fonts-noto-color-emoji
    fonts-dejavu-core qt6-translations-l10n)
essais=(xvfb xauth x11-utils python3-docx imagemagick tree)
# Readers and writers of the JSON snapshot, run by its tests.
essais+=(ncdu gdu)
# The package, the launcher, the metainfo and the manual pages and their validators.
paquet=(dpkg-dev file man-db)
essais+=("${paquet[@]}" desktop-file-utils appstream)
navigateur=(chromium)
# The word processor that lays out the Word export in its test, also without recommends.
navigateur+=(libreoffice-writer-nogui poppler-utils)
fuzz=(clang libclang-rt-14-dev) # --fuzz: the libFuzzer targets (fuzz/lancer.sh)

manquants() {
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
    done
}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

voulus=("${construction[@]}")
[ "${1:-}" = "--tests" ] && voulus+=("${essais[@]}")
[ "${1:-}" = "--fuzz" ] && voulus+=("${fuzz[@]}")
[ "${1:-}" = "--paquet" ] && voulus+=("${paquet[@]}")
mapfile -t a_installer < <(manquants "${voulus[@]}")
mapfile -t navigateur_manquant < <([ "${1:-}" = "--tests" ] && manquants "${navigateur[@]}")
if ! command -v npm >/dev/null && [ "${1:-}" = "--tests" ]; then
    a_installer+=(nodejs npm)
fi

if [ ${#a_installer[@]} -gt 0 ] || [ ${#navigateur_manquant[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    if [ ${#a_installer[@]} -gt 0 ]; then
        $sudo apt-get install -y -q -o DPkg::Lock::Timeout=600 "${a_installer[@]}"
    fi
    if [ ${#navigateur_manquant[@]} -gt 0 ]; then
        $sudo apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends \
            "${navigateur_manquant[@]}"
    fi
fi
