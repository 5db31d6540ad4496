#!/usr/bin/env bash
# Compares the exports of two builds of virlane-export on the same test trees, every format
# and a few sets of options: what a change does to the documents, byte for byte (the date and
# time they carry blanked).
#   scripts/comparer_exports.sh AVANT/virlane-export APRES/virlane-export [DOSSIER]
# DOSSIER keeps the exports (a temporary folder otherwise). Exit code 1 when a document differs.
set -euo pipefail
avant=$(realpath "$1")
apres=$(realpath "$2")
travail=${3:-$(mktemp -d)}
mkdir -p "$travail"
arbres="$travail/arbres"
rm -rf "$arbres"
mkdir -p "$arbres"

# A tree with the names and kinds that change documents: accents, markup, formula signs,
# spaces, hidden and excluded entries, empty folders, a deep chain, links, a pipe.
t="$arbres/Été <&> \"q\""
mkdir -p "$t/docs/sous dossier" "$t/vide" "$t/node_modules/p" "$t/.cache" "$t/=SOMME(A1)"
mkdir -p "$t/a/b/c/d/e/f/g/h"
printf 'x%.0s' $(seq 1 3000) > "$t/docs/rapport.txt"
printf 'y%.0s' $(seq 1 40) > "$t/docs/sous dossier/note [1] *gras*.md"
printf 'z' > "$t/a/b/c/d/e/f/g/h/fond.txt"
printf 'n%.0s' $(seq 1 500) > "$t/node_modules/p/index.js"
printf 'c' > "$t/.cache/x"
printf 'e' > "$t/=SOMME(A1)/-tiret;point-virgule.csv"
truncate -s 1000000 "$t/creux.bin"
ln -s docs "$t/lien_dossier"
ln -s nulle_part "$t/lien_casse"
ln -s docs/rapport.txt "$t/lien_fichier"
mkfifo "$t/tube"
touch -d 2024-01-02T03:04:05 "$t/docs/rapport.txt"

blanchir() {
    sed -E -e 's#[0-9]{2}/[0-9]{2}/[0-9]{4} à [0-9]{2}:[0-9]{2}(:[0-9]{2})?#DATE#g' \
        -e 's#"timestamp":[0-9]+#"timestamp":0#g'
}

differences=0
jeux=("--files --sizes" "--files" "--sizes" "" "--files --sizes --disk-usage"
    "--files --sizes --depth 2" "--files --sizes --hidden --no-default-excludes")
for format in html ascii markdown csv json docx; do
    for i in "${!jeux[@]}"; do
        options=${jeux[$i]}
        for cote in avant apres; do
            programme=$avant
            [ "$cote" = apres ] && programme=$apres
            sortie="$travail/$cote/$format-$i"
            mkdir -p "$travail/$cote"
            # shellcheck disable=SC2086
            if [ "$format" = docx ]; then
                "$programme" --format docx $options --output "$sortie.docx" "$t" 2>/dev/null ||
                    true
                (cd "$travail" && unzip -p "$sortie.docx" word/document.xml 2>/dev/null |
                    blanchir > "$sortie") || true
            else
                "$programme" --format "$format" $options "$t" 2>/dev/null | blanchir > "$sortie" ||
                    true
            fi
        done
        if ! cmp -s "$travail/avant/$format-$i" "$travail/apres/$format-$i"; then
            echo "≠ $format [$options]"
            differences=1
        fi
    done
done
[ "$differences" = 0 ] && echo "Aucune différence."
exit "$differences"
