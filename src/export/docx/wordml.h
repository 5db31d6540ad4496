#pragma once

#include "export/docx/element_xml.h"

#include <optional>

// Building blocks of WordprocessingML (the w: vocabulary of a .docx): paragraphs, runs and
// their formatting, with properties kept in the order the schema requires.
namespace wordml {

// A colour as red, green, blue; written as six hexadecimal digits ("1E7A4A").
struct Couleur {
    int rouge = 0;
    int vert = 0;
    int bleu = 0;
    QString hex() const;
};

// Units, each rounded to the nearest whole one.
int demi_points(double points);         // w:sz
int vingtiemes_de_point(double points); // w:spacing, w:ind, w:pgMar
int vingtiemes_de_point_cm(double cm);

// <w:p/>, <w:r/>.
ElementXml paragraphe();
ElementXml run(const QString& texte);

// The properties element (w:pPr of a paragraph, w:rPr of a run), created as the first child
// when missing. The reference lasts until the element's children change.
ElementXml& proprietes_paragraphe(ElementXml& p);
ElementXml& proprietes_run(ElementXml& r);

// Puts `propriete` into a w:pPr or w:rPr element at the place the schema gives it, replacing
// a property of the same name.
void definir_propriete_paragraphe(ElementXml& pPr, ElementXml propriete);
void definir_propriete_run(ElementXml& rPr, ElementXml propriete);

// Appends a run holding `texte` to the paragraph `p` and returns it.
ElementXml& ajouter_run(ElementXml& p, const QString& texte);

// Character formatting of a run; fields left empty are not written.
struct FormatRun {
    bool gras = false;
    bool italique = false;
    std::optional<Couleur> couleur = {};
    std::optional<double> taille_points = {};
    std::optional<QString> police = {}; // ascii, hAnsi and eastAsia slots
};
void formater_run(ElementXml& r, const FormatRun& format);
// The same on a properties element (a run's w:rPr or a style's).
void formater_proprietes_run(ElementXml& rPr, const FormatRun& format);

enum class Alignement { Gauche, Centre, Droite, Justifie };

// Paragraph formatting; fields left empty are not written.
struct FormatParagraphe {
    std::optional<double> avant_points = {};
    std::optional<double> apres_points = {};
    bool interligne_simple = false; // w:line 240, w:lineRule auto
    std::optional<double> retrait_gauche_cm = {};
    bool garder_avec_suivant = false;
    std::optional<Alignement> alignement = {};
};
void formater_paragraphe(ElementXml& p, const FormatParagraphe& format);
// The same on a properties element (a paragraph's w:pPr or a style's).
void formater_proprietes_paragraphe(ElementXml& pPr, const FormatParagraphe& format);

} // namespace wordml
