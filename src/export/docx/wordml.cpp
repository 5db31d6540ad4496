/*
 * Builds WordprocessingML paragraphs and runs as ElementXml trees and applies formatting to them.
 * A paragraph's or run's properties element is kept as its first child. Every property is placed
 * through definir_dans_l_ordre, which ranks names against the schema-order tables, so callers may
 * set properties in any order and repeat them without breaking that order. The formater_ functions
 * create the properties element, fill it from the set fields of a FormatRun or FormatParagraphe,
 * and remove it again when it stayed empty.
 */
#include "export/docx/wordml.h"

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace wordml {

namespace {

// Children of w:pPr, in schema order (CT_PPr).
constexpr std::array ORDRE_PPR = {"w:pStyle"_L1,
                                  "w:keepNext"_L1,
                                  "w:keepLines"_L1,
                                  "w:pageBreakBefore"_L1,
                                  "w:framePr"_L1,
                                  "w:widowControl"_L1,
                                  "w:numPr"_L1,
                                  "w:suppressLineNumbers"_L1,
                                  "w:pBdr"_L1,
                                  "w:shd"_L1,
                                  "w:tabs"_L1,
                                  "w:suppressAutoHyphens"_L1,
                                  "w:kinsoku"_L1,
                                  "w:wordWrap"_L1,
                                  "w:overflowPunct"_L1,
                                  "w:topLinePunct"_L1,
                                  "w:autoSpaceDE"_L1,
                                  "w:autoSpaceDN"_L1,
                                  "w:bidi"_L1,
                                  "w:adjustRightInd"_L1,
                                  "w:snapToGrid"_L1,
                                  "w:spacing"_L1,
                                  "w:ind"_L1,
                                  "w:contextualSpacing"_L1,
                                  "w:mirrorIndents"_L1,
                                  "w:suppressOverlap"_L1,
                                  "w:jc"_L1,
                                  "w:textDirection"_L1,
                                  "w:textAlignment"_L1,
                                  "w:textboxTightWrap"_L1,
                                  "w:outlineLvl"_L1,
                                  "w:divId"_L1,
                                  "w:cnfStyle"_L1,
                                  "w:rPr"_L1,
                                  "w:sectPr"_L1,
                                  "w:pPrChange"_L1};

// Children of w:rPr, in schema order (CT_RPr).
constexpr std::array ORDRE_RPR = {"w:rStyle"_L1,
                                  "w:rFonts"_L1,
                                  "w:b"_L1,
                                  "w:bCs"_L1,
                                  "w:i"_L1,
                                  "w:iCs"_L1,
                                  "w:caps"_L1,
                                  "w:smallCaps"_L1,
                                  "w:strike"_L1,
                                  "w:dstrike"_L1,
                                  "w:outline"_L1,
                                  "w:shadow"_L1,
                                  "w:emboss"_L1,
                                  "w:imprint"_L1,
                                  "w:noProof"_L1,
                                  "w:snapToGrid"_L1,
                                  "w:vanish"_L1,
                                  "w:webHidden"_L1,
                                  "w:color"_L1,
                                  "w:spacing"_L1,
                                  "w:w"_L1,
                                  "w:kern"_L1,
                                  "w:position"_L1,
                                  "w:sz"_L1,
                                  "w:szCs"_L1,
                                  "w:highlight"_L1,
                                  "w:u"_L1,
                                  "w:effect"_L1,
                                  "w:bdr"_L1,
                                  "w:shd"_L1,
                                  "w:fitText"_L1,
                                  "w:vertAlign"_L1,
                                  "w:rtl"_L1,
                                  "w:cs"_L1,
                                  "w:em"_L1,
                                  "w:lang"_L1,
                                  "w:eastAsianLayout"_L1,
                                  "w:specVanish"_L1,
                                  "w:oMath"_L1,
                                  "w:rPrChange"_L1};

// Position of nom in the table by linear search; in ORDRE_PPR, w:keepNext is 1, w:spacing 21 and
// w:jc 26. A name not in the table gets N, which sorts it after every known name.
template <std::size_t N>
qsizetype rang(const std::array<QLatin1StringView, N>& ordre, QLatin1StringView nom)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (ordre[i] == nom)
            return qsizetype(i);
    }
    return qsizetype(N); // unknown names go last
}

// Expects the children to be in order already and keeps them so: the first child of equal rank is
// replaced, otherwise the new property goes before the first child of higher rank, or last. Adding
// w:spacing (21) to [w:keepNext (1), w:jc (26)] passes keepNext, stops at jc and inserts there,
// giving [keepNext, spacing, jc].
template <std::size_t N>
void definir_dans_l_ordre(ElementXml& proprietes, ElementXml propriete,
                          const std::array<QLatin1StringView, N>& ordre)
{
    const qsizetype r = rang(ordre, propriete.nom);
    QList<ElementXml>& enfants = proprietes.enfants;
    for (qsizetype i = 0; i < enfants.size(); ++i) {
        const qsizetype ri = rang(ordre, enfants.at(i).nom);
        if (ri == r) {
            enfants[i] = std::move(propriete);
            return;
        }
        if (ri > r) {
            enfants.insert(i, std::move(propriete));
            return;
        }
    }
    enfants.append(std::move(propriete));
}

// Reuses the first child only when it already has the name; otherwise prepends a new one, so the
// properties element comes before the paragraph's or run's content.
ElementXml& proprietes_premieres(ElementXml& e, QLatin1StringView nom)
{
    if (!e.enfants.isEmpty() && e.enfants.first().nom == nom)
        return e.enfants.first();
    e.enfants.prepend(ElementXml(nom));
    return e.enfants.first();
}

QString chiffre(int n)
{
    return QString::number(n);
}

} // namespace

// Each component is padded to two hexadecimal digits and the whole is uppercased: 30, 122, 74
// gives 1E7A4A. Six digits come out only while each component lies in 0 to 255.
QString Couleur::hex() const
{
    const QChar zero(u'0');
    return u"%1%2%3"_s.arg(rouge, 2, 16, zero)
        .arg(vert, 2, 16, zero)
        .arg(bleu, 2, 16, zero)
        .toUpper();
}

// Half-points, rounded half away from zero by lround: 10.25 pt is 20.5 and becomes 21.
int demi_points(double points)
{
    return int(std::lround(points * 2.0));
}
// Twentieths of a point: 12 pt gives 240, 6.5 pt gives 130.
int vingtiemes_de_point(double points)
{
    return int(std::lround(points * 20.0));
}
// Through inches, at 1440 twentieths per inch: 1 cm is 566.93 and rounds to 567.
int vingtiemes_de_point_cm(double cm)
{
    return int(std::lround(cm / 2.54 * 1440.0));
}

ElementXml paragraphe()
{
    return ElementXml("w:p"_L1);
}

// The text goes into a w:t child of the run; xml:space is added only when the first or last
// character is whitespace as QChar::isSpace sees it, a tab included.
ElementXml run(const QString& texte)
{
    ElementXml r("w:r"_L1);
    ElementXml t("w:t"_L1, {}, texte);
    // Word drops leading and trailing spaces unless told to keep them.
    if (!texte.isEmpty() && (texte.front().isSpace() || texte.back().isSpace()))
        t.attributs.append({"xml:space"_L1, u"preserve"_s});
    r.enfants.append(std::move(t));
    return r;
}

ElementXml& proprietes_paragraphe(ElementXml& p)
{
    return proprietes_premieres(p, "w:pPr"_L1);
}
ElementXml& proprietes_run(ElementXml& r)
{
    return proprietes_premieres(r, "w:rPr"_L1);
}

void definir_propriete_paragraphe(ElementXml& pPr, ElementXml propriete)
{
    definir_dans_l_ordre(pPr, std::move(propriete), ORDRE_PPR);
}

void definir_propriete_run(ElementXml& rPr, ElementXml propriete)
{
    definir_dans_l_ordre(rPr, std::move(propriete), ORDRE_RPR);
}

ElementXml& ajouter_run(ElementXml& p, const QString& texte)
{
    return p.ajouter(run(texte));
}

// Every set field goes through definir_propriete_run, so the rPr keeps schema order whatever the
// order here, and an earlier value of the same property is replaced. A false gras or italique adds
// nothing and does not remove an existing w:b or w:i.
void formater_proprietes_run(ElementXml& rPr, const FormatRun& f)
{
    if (f.police) {
        definir_propriete_run(rPr, ElementXml("w:rFonts"_L1, {{"w:ascii"_L1, *f.police},
                                                              {"w:hAnsi"_L1, *f.police},
                                                              {"w:eastAsia"_L1, *f.police}}));
    }
    if (f.gras)
        definir_propriete_run(rPr, ElementXml("w:b"_L1));
    if (f.italique)
        definir_propriete_run(rPr, ElementXml("w:i"_L1));
    if (f.couleur)
        definir_propriete_run(rPr, ElementXml("w:color"_L1, {{"w:val"_L1, f.couleur->hex()}}));
    if (f.taille_points) {
        // w:sz counts half-points: 11 pt is written as 22.
        definir_propriete_run(
            rPr, ElementXml("w:sz"_L1, {{"w:val"_L1, chiffre(demi_points(*f.taille_points))}}));
    }
}

// If the rPr is still empty after formatting, whether just created or already empty, it is removed
// so the run carries no empty properties element; it is the first child, hence removeFirst.
void formater_run(ElementXml& r, const FormatRun& format)
{
    ElementXml& rPr = proprietes_run(r);
    formater_proprietes_run(rPr, format);
    if (rPr.enfants.isEmpty())
        r.enfants.removeFirst();
}

void formater_proprietes_paragraphe(ElementXml& pPr, const FormatParagraphe& f)
{
    if (f.garder_avec_suivant)
        definir_propriete_paragraphe(pPr, ElementXml("w:keepNext"_L1));
    // One w:spacing is built with all the set attributes and replaces any existing w:spacing
    // whole, so attributes set by an earlier call and not repeated here are lost.
    if (f.avant_points || f.apres_points || f.interligne_simple) {
        ElementXml espacement("w:spacing"_L1);
        if (f.avant_points)
            espacement.attributs.append(
                {"w:before"_L1, chiffre(vingtiemes_de_point(*f.avant_points))});
        if (f.apres_points)
            espacement.attributs.append(
                {"w:after"_L1, chiffre(vingtiemes_de_point(*f.apres_points))});
        if (f.interligne_simple) {
            // With lineRule auto, w:line counts 240ths of a line, so 240 is single spacing.
            espacement.attributs.append({"w:line"_L1, u"240"_s});
            espacement.attributs.append({"w:lineRule"_L1, u"auto"_s});
        }
        definir_propriete_paragraphe(pPr, std::move(espacement));
    }
    // Only the left indent is written: 1.5 cm gives 850.39 and rounds to 850.
    if (f.retrait_gauche_cm) {
        definir_propriete_paragraphe(
            pPr, ElementXml("w:ind"_L1, {{"w:left"_L1,
                                          chiffre(vingtiemes_de_point_cm(*f.retrait_gauche_cm))}}));
    }
    if (f.alignement) {
        // Indexed by the enum's value, so this table must follow the order of Alignement: Gauche
        // is left, Justifie is both.
        static constexpr std::array valeurs = {"left"_L1, "center"_L1, "right"_L1, "both"_L1};
        definir_propriete_paragraphe(
            pPr, ElementXml("w:jc"_L1, {{"w:val"_L1, QString(valeurs[int(*f.alignement)])}}));
    }
}

// Same shape as formater_run: the pPr is dropped when it stayed empty.
void formater_paragraphe(ElementXml& p, const FormatParagraphe& format)
{
    ElementXml& pPr = proprietes_paragraphe(p);
    formater_proprietes_paragraphe(pPr, format);
    if (pPr.enfants.isEmpty())
        p.enfants.removeFirst();
}

} // namespace wordml
