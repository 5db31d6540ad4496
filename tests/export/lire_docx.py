#!/usr/bin/python3
"""Reads a .docx with python-docx and prints what the tests check, as JSON.

Usage: lire_docx.py FILE
"""
import json
import struct
import sys
import zipfile

import docx
from docx.oxml.ns import qn

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
XML_SPACE = "{http://www.w3.org/XML/1998/namespace}space"


def local(tag):
    return tag.split("}", 1)[-1]


def twips(length):
    return None if length is None else length.twips


def run_info(run):
    font = run.font
    return {
        "texte": run.text,
        "gras": run.bold,
        "italique": run.italic,
        "couleur": None if font.color is None or font.color.rgb is None else str(font.color.rgb),
        "taille": None if font.size is None else font.size.pt,
    }


def raw_run(r):
    """Children of a w:r, in order: [name, attributes or text]."""
    contenu = []
    for child in r:
        nom = local(child.tag)
        if nom == "rPr":
            contenu.append(["rPr", [local(c.tag) for c in child]])
        elif nom == "fldChar":
            contenu.append(["fldChar", child.get(qn("w:fldCharType"))])
        elif nom in ("instrText", "t"):
            contenu.append([nom, child.text, child.get(XML_SPACE)])
        else:
            contenu.append([nom])
    return contenu


def paragraph_info(p):
    fmt = p.paragraph_format
    ppr = p._p.pPr
    bordure = None
    if ppr is not None:
        pbdr = ppr.find(W + "pBdr")
        if pbdr is not None:
            bordure = {local(b.tag): {local(k): v for k, v in b.attrib.items()} for b in pbdr}
    return {
        "texte": p.text,
        "style": p.style.name if p.style is not None else None,
        "retrait": twips(fmt.left_indent),
        "avant": twips(fmt.space_before),
        "apres": twips(fmt.space_after),
        "interligne": fmt.line_spacing,
        "regle_interligne": None if fmt.line_spacing_rule is None else str(fmt.line_spacing_rule),
        "garder": fmt.keep_with_next,
        "alignement": None if fmt.alignment is None else str(fmt.alignment),
        "ppr": [] if ppr is None else [local(c.tag) for c in ppr],
        "bordure": bordure,
        "runs": [run_info(r) for r in p.runs],
        "runs_bruts": [raw_run(r) for r in p._p.findall(W + "r")],
    }


def zip64_locaux(chemin):
    """Names of entries whose local header carries a ZIP64 extra field."""
    avec = []
    with zipfile.ZipFile(chemin) as z, open(chemin, "rb") as f:
        for info in z.infolist():
            f.seek(info.header_offset)
            entete = f.read(30)
            n_nom, n_extra = struct.unpack("<HH", entete[26:30])
            f.seek(info.header_offset + 30 + n_nom)
            extra = f.read(n_extra)
            i = 0
            while i + 4 <= len(extra):
                ident, taille = struct.unpack("<HH", extra[i:i + 4])
                if ident == 0x0001:
                    avec.append(info.filename)
                i += 4 + taille
    return avec


def main():
    chemin = sys.argv[1]
    d = docx.Document(chemin)
    section = d.sections[0]
    normal = d.styles["Normal"]
    rpr = normal.element.rPr
    polices = {}
    if rpr is not None and rpr.rFonts is not None:
        polices = {local(k): v for k, v in rpr.rFonts.attrib.items()}
    with zipfile.ZipFile(chemin) as z:
        entrees = z.namelist()
    core = d.core_properties
    sortie = {
        "entrees": entrees,
        "zip64": zip64_locaux(chemin),
        "paragraphes": [paragraph_info(p) for p in d.paragraphs],
        "section": {
            "haut": twips(section.top_margin),
            "bas": twips(section.bottom_margin),
            "gauche": twips(section.left_margin),
            "droite": twips(section.right_margin),
            "largeur": twips(section.page_width),
            "hauteur": twips(section.page_height),
            "orientation": str(section.orientation),
        },
        "normal": {
            "police": normal.font.name,
            "polices": polices,
            "taille": None if normal.font.size is None else normal.font.size.pt,
            "apres": twips(normal.paragraph_format.space_after),
            "interligne": normal.paragraph_format.line_spacing,
        },
        "pied_lie": section.footer.is_linked_to_previous,
        "pied": [paragraph_info(p) for p in section.footer.paragraphs],
        "proprietes": {"titre": core.title, "auteur": core.author, "commentaires": core.comments},
    }
    json.dump(sortie, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
