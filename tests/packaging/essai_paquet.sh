#!/usr/bin/env bash
# Checks of the installation and of the Debian package, run by CTest:
#   essai_paquet.sh fichiers     BUILD ID VERSION   launcher, metainfo and manual pages pass
#                                                   their validators without a warning
#   essai_paquet.sh installation BUILD ID VERSION   an install into a throwaway prefix runs
#   essai_paquet.sh paquet       BUILD ID VERSION   the .deb holds every installed file
set -euo pipefail

mode=$1
build=$(cd "$2" && pwd)
id=$3
version=$4
temp=$(mktemp -d)
pids=()
nettoyer() {
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    rm -rf "$temp"
}
trap nettoyer EXIT

echec() {
    echo "ÉCHEC : $*" >&2
    exit 1
}

# Every file an installation holds, relative to its prefix (the package's /usr).
fichiers_installes() {
    cat <<LISTE | sort
bin/virlane
bin/virlane-export
share/applications/$id.desktop
share/icons/hicolor/128x128/apps/virlane.png
share/icons/hicolor/16x16/apps/virlane.png
share/icons/hicolor/24x24/apps/virlane.png
share/icons/hicolor/256x256/apps/virlane.png
share/icons/hicolor/32x32/apps/virlane.png
share/icons/hicolor/48x48/apps/virlane.png
share/icons/hicolor/64x64/apps/virlane.png
share/icons/hicolor/scalable/apps/virlane.svg
share/man/man1/virlane-export.1.gz
share/man/man1/virlane.1.gz
share/metainfo/$id.metainfo.xml
share/virlane/virlane.ico
LISTE
}

# Waits (at most a minute) until the command succeeds.
attendre() {
    for _ in $(seq 600); do
        "$@" && return 0
        sleep 0.1
    done
    echec "toujours faux après une minute : $*"
}

# Starts the installed virlane in the background with the given arguments.
lancer_virlane() {
    "$prefixe/bin/virlane" "$@" >"$temp/virlane.out" 2>"$temp/virlane.err" &
    pid=$!
    pids+=("$pid")
}

# True once the process catches SIGTERM: from then on it closes its window when it gets it.
capte_sigterm() {
    local masque
    masque=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status")
    (((0x$masque >> 14) & 1))
}

# Ends it as a session that closes would: it must close its window, save and exit with 0.
terminer_virlane() {
    kill -TERM "$pid"
    local code=0
    wait "$pid" || code=$?
    [ "$code" -eq 0 ] || { cat "$temp/virlane.err" >&2; echec "virlane a fini avec le code $code"; }
}

case "$mode" in
fichiers)
    # The files as they are installed: the launcher, the metainfo, the manual pages.
    desktop-file-validate "$build/packaging/$id.desktop" >"$temp/desktop.txt" 2>&1 || true
    cat "$temp/desktop.txt"
    [ ! -s "$temp/desktop.txt" ] || echec "desktop-file-validate n'est pas muet"
    appstreamcli validate --no-net --pedantic "$build/packaging/$id.metainfo.xml" \
        >"$temp/appstream.txt" 2>&1 || true
    cat "$temp/appstream.txt"
    grep -q '^✔ Validation was successful' "$temp/appstream.txt" &&
        ! grep -q '^[EWIP]: ' "$temp/appstream.txt" ||
        echec "appstreamcli validate a des remarques"
    for page in virlane virlane-export; do
        LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$build/packaging/$page.1.gz" \
            >"$temp/$page.txt" 2>"$temp/$page.err"
        cat "$temp/$page.err"
        [ ! -s "$temp/$page.err" ] || echec "man --warnings -l $page.1.gz n'est pas muet"
        grep -q "Virlane $version" "$temp/$page.txt" || echec "$page.1 ne donne pas la version"
    done
    for section in NOM SYNOPSIS DESCRIPTION OPTIONS "CODE DE RETOUR" EXEMPLES; do
        grep -q "^$section\$" "$temp/virlane-export.txt" ||
            echec "virlane-export.1 n'a pas de section $section"
    done
    # Every option of --help is described in the page.
    mapfile -t options < <("$build/src/cli/virlane-export" --help | grep -o -- '--[a-z-]*' |
        sort -u | grep -v '^--$')
    [ "${#options[@]}" -ge 10 ] || echec "options introuvables dans --help"
    for option in "${options[@]}"; do
        grep -q -- "$option" "$temp/virlane-export.txt" ||
            echec "virlane-export.1 ne décrit pas $option"
    done
    ;;

installation)
    prefixe="$temp/p"
    cmake --install "$build" --prefix "$prefixe" >/dev/null
    (cd "$prefixe" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$temp/trouves"
    diff -u <(fichiers_installes) "$temp/trouves" || echec "fichiers installés inattendus"

    # The exporter runs from the prefix.
    [ "$("$prefixe/bin/virlane-export" --version)" = "virlane-export $version" ] ||
        echec "virlane-export --version"
    mkdir -p "$temp/arbre/alpha/beta" "$temp/arbre/gamma"
    "$prefixe/bin/virlane-export" --format ascii "$temp/arbre" >"$temp/arbre.txt" 2>/dev/null
    grep -q beta "$temp/arbre.txt" || echec "virlane-export n'a pas exporté l'arbre"
    [ "$(QT_QPA_PLATFORM=offscreen "$prefixe/bin/virlane" --version)" = "virlane $version" ] ||
        echec "virlane --version"

    # The program: offscreen, a folder named on its command line, settings per user (never
    # beside the installed executable).
    export HOME="$temp/maison" XDG_RUNTIME_DIR="$temp/run"
    unset XDG_DATA_HOME XDG_CONFIG_HOME
    mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
    donnees="$HOME/.local/share/Virlane/Virlane/Backup_relatif"
    QT_QPA_PLATFORM=offscreen lancer_virlane "$temp/arbre"
    attendre capte_sigterm
    terminer_virlane
    grep -q "\"dernier_dossier\": \"$temp/arbre\"" "$donnees/reglages.json" ||
        { cat "$donnees/reglages.json" >&2; echec "le dossier donné n'a pas été analysé"; }
    [ ! -e "$prefixe/bin/Backup_relatif" ] || echec "réglages écrits à côté de l'exécutable"

    # A folder that is not there: the window opens all the same.
    QT_QPA_PLATFORM=offscreen lancer_virlane "$temp/disparu"
    attendre capte_sigterm
    terminer_virlane
    grep -q "\"dernier_dossier\": \"$temp/arbre\"" "$donnees/reglages.json" ||
        echec "les réglages n'ont pas survécu à un redémarrage"

    # On a real X display: the window wears the icon of the installed data folder.
    cat >"$temp/fenetre.sh" <<FENETRE
set -euo pipefail
"$prefixe/bin/virlane" &
pid=\$!
trouver() { xwininfo -root -tree | grep -o '^ *0x[0-9a-f]* "Virlane — Arborescence HTML"' |
    grep -o '0x[0-9a-f]*' >"$temp/fenetre"; }
for _ in \$(seq 600); do trouver && break; sleep 0.1; done
xprop -id "\$(head -1 "$temp/fenetre")" _NET_WM_ICON WM_CLASS >"$temp/xprop.txt"
kill -TERM \$pid
wait \$pid
FENETRE
    xvfb-run -a bash "$temp/fenetre.sh" || echec "virlane n'a pas ouvert sa fenêtre sous Xvfb"
    grep -q 'Icon (16 x 16)' "$temp/xprop.txt" ||
        { head -3 "$temp/xprop.txt" >&2; echec "la fenêtre n'a pas d'icône"; }
    grep -E "WM_CLASS|Icon \(" "$temp/xprop.txt"
    ;;

paquet)
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$temp" >"$temp/cpack.txt" 2>&1 ||
        { cat "$temp/cpack.txt" >&2; echec "cpack -G DEB"; }
    deb=$(ls "$temp"/virlane_"$version"_*.deb)
    dpkg-deb --contents "$deb" | awk '{ print $6 }' | grep -v '/$' | sed 's|^\./usr/||' |
        sort >"$temp/contenu"
    diff -u <(fichiers_installes) "$temp/contenu" || echec "contenu du paquet inattendu"
    [ "$(dpkg-deb -f "$deb" Package)" = virlane ] || echec "nom du paquet"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || echec "version du paquet"
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    for bibliotheque in libqt6widgets6 libqt6gui6 libqt6core6 libzip4 libc6; do
        grep -q "$bibliotheque" <<<"$depends" || echec "$bibliotheque manque aux dépendances"
    done
    # Stripped programs.
    dpkg-deb -x "$deb" "$temp/x"
    file "$temp/x/usr/bin/virlane" | grep -q ', stripped' || echec "virlane n'est pas épuré"
    ;;
*)
    echec "mode inconnu : $mode"
    ;;
esac
echo "OK ($mode)"
