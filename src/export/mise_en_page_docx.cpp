#include "export/mise_en_page_docx.h"

#include "export/controles.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::StringLiterals;
using wordml::FormatParagraphe;
using wordml::FormatRun;

namespace mise_en_page_docx {

Comptes _compter(const QList<Node>& arbre)
{
    Comptes comptes;
    std::vector<const QList<Node>*> a_voir{&arbre};
    while (!a_voir.empty()) {
        const QList<Node>* liste = a_voir.back();
        a_voir.pop_back();
        for (const Node& n : *liste) {
            if (n.is_file) {
                ++comptes.fichiers;
            } else {
                ++comptes.dossiers;
            }
            if (!n.children.isEmpty())
                a_voir.push_back(&n.children);
        }
    }
    return comptes;
}

void _preparer_document(DocumentDocx& document, const QString& nom_racine)
{
    SectionDocx& section = document.section();
    section.marge_haut = wordml::vingtiemes_de_point_cm(2.0);
    section.marge_bas = wordml::vingtiemes_de_point_cm(1.8);
    section.marge_gauche = wordml::vingtiemes_de_point_cm(2.0);
    section.marge_droite = wordml::vingtiemes_de_point_cm(1.5);

    StyleNormalDocx& normal = document.style_normal();
    wordml::formater_proprietes_run(normal.rPr, {.taille_points = TAILLE_TEXTE, .police = POLICE});
    wordml::formater_proprietes_paragraphe(normal.pPr,
                                           {.apres_points = 2, .interligne_simple = true});
    _pied_de_page(document, nom_racine);
}

void _pied_de_page(DocumentDocx& document, const QString& nom_racine)
{
    QList<ElementXml>& paragraphes = document.pied_de_page();
    if (paragraphes.isEmpty())
        paragraphes.append(wordml::paragraphe());
    ElementXml& p = paragraphes.first();
    wordml::formater_paragraphe(p, {.alignement = wordml::Alignement::Centre});
    const FormatRun petit_gris{.couleur = _gris, .taille_points = 8};
    wordml::formater_run(
        wordml::ajouter_run(p, u"Virlane — "_s + controles_visibles(nom_racine) + u" — page "_s),
        petit_gris);
    _champ(p, u"PAGE"_s);
    wordml::formater_run(wordml::ajouter_run(p, u" / "_s), petit_gris);
    _champ(p, u"NUMPAGES"_s);
}

QString _statistiques(const Comptes& comptes, const OptionsDocx& options,
                      const QDateTime& maintenant)
{
    QStringList morceaux;
    morceaux.append(u"Généré par Virlane le "_s + maintenant.toString(u"dd/MM/yyyy"_s) + u" à "_s +
                    maintenant.toString(u"HH:mm"_s));
    morceaux.append(QString::number(comptes.dossiers) + u" dossier(s)"_s);
    if (comptes.fichiers != 0)
        morceaux.append(QString::number(comptes.fichiers) + u" fichier(s)"_s);
    if (options.avec_tailles && options.taille_totale != 0) {
        morceaux.append(options.format_taille ? options.format_taille(options.taille_totale)
                                              : QString::number(options.taille_totale) + u" o"_s);
    } else if (options.avec_tailles && options.nb_fichiers_total != 0) {
        morceaux.append(QString::number(options.nb_fichiers_total) + u" fichier(s) au total"_s);
    }
    return morceaux.join(u"  ·  "_s);
}

void _entete(CorpsDocx& corps, const QString& nom_racine, const QString& racine,
             const QString& statistiques)
{
    ElementXml titre = wordml::paragraphe();
    wordml::formater_paragraphe(titre, {.apres_points = 2});
    wordml::formater_run(
        wordml::ajouter_run(titre, u"Arborescence — "_s + controles_visibles(nom_racine)),
        {.gras = true, .couleur = _vert, .taille_points = 17});
    corps.ajouter(titre);

    ElementXml chemin = wordml::paragraphe();
    wordml::formater_paragraphe(chemin, {.apres_points = 2});
    wordml::formater_run(wordml::ajouter_run(chemin, controles_visibles(racine)),
                         {.couleur = _gris_fonce, .taille_points = 8.5});
    corps.ajouter(chemin);

    ElementXml stats = wordml::paragraphe();
    wordml::formater_paragraphe(stats, {.apres_points = 10});
    wordml::formater_run(wordml::ajouter_run(stats, statistiques),
                         {.italique = true, .couleur = _gris, .taille_points = 8.5});
    _ligne_horizontale(stats);
    corps.ajouter(stats);
}

void _ligne(CorpsDocx& corps, int niveau, const QString& icone, const QString& nom, bool gras,
            const wordml::Couleur& couleur, const QString& taille_txt, bool garder_avec_suivant)
{
    const int retrait = std::min(niveau, INDENT_NIVEAU_MAX);
    const bool avec_taille = !taille_txt.isEmpty();
    const QString texte = controles_visibles(icone + u"  "_s + nom);
    // Everything the paragraph's markup depends on, apart from its texts.
    const bool espaces_au_bord =
        !texte.isEmpty() && (texte.front().isSpace() || texte.back().isSpace());
    const quint64 forme = quint64(retrait) | quint64(gras) << 8 |
                          quint64(garder_avec_suivant) << 9 | quint64(avec_taille) << 10 |
                          quint64(espaces_au_bord) << 11 | quint64(couleur.rouge) << 16 |
                          quint64(couleur.vert) << 24 | quint64(couleur.bleu) << 32;
    if (!corps.connait_forme(forme)) {
        ElementXml p = wordml::paragraphe();
        wordml::formater_paragraphe(p, {.avant_points = 0,
                                        .apres_points = 1.5,
                                        .interligne_simple = true,
                                        .retrait_gauche_cm = INDENT_CM * retrait,
                                        .garder_avec_suivant = garder_avec_suivant});
        ElementXml& r = wordml::ajouter_run(p, espaces_au_bord ? u" "_s : QString());
        r.enfant("w:t"_L1)->texte = EMPLACEMENT;
        wordml::formater_run(r, {.gras = gras, .couleur = couleur});
        if (avec_taille) {
            ElementXml& r2 = wordml::ajouter_run(p, u" "_s);
            r2.enfant("w:t"_L1)->texte = EMPLACEMENT;
            wordml::formater_run(r2, {.couleur = _gris, .taille_points = 7.5});
        }
        corps.definir_forme(forme, p);
    }
    if (avec_taille) {
        corps.ajouter(forme, {texte, u"   "_s + taille_txt});
    } else {
        corps.ajouter(forme, {texte});
    }
}

void _ligne_horizontale(ElementXml& p, const QString& couleur, int epaisseur)
{
    ElementXml& pPr = wordml::proprietes_paragraphe(p);
    ElementXml bordure("w:pBdr"_L1);
    bordure.ajouter(ElementXml("w:bottom"_L1, {{"w:val"_L1, u"single"_s},
                                               {"w:sz"_L1, QString::number(epaisseur)},
                                               {"w:space"_L1, u"2"_s},
                                               {"w:color"_L1, couleur}}));
    // The first child that must come after w:pBdr in w:pPr.
    static constexpr std::array suivants = {
        "w:shd"_L1, "w:tabs"_L1,       "w:spacing"_L1, "w:ind"_L1,    "w:contextualSpacing"_L1,
        "w:jc"_L1,  "w:outlineLvl"_L1, "w:rPr"_L1,     "w:sectPr"_L1, "w:pPrChange"_L1};
    const auto apres =
        std::find_if(pPr.enfants.cbegin(), pPr.enfants.cend(), [](const ElementXml& e) {
            return std::find(suivants.cbegin(), suivants.cend(), e.nom) != suivants.cend();
        });
    pPr.enfants.insert(apres - pPr.enfants.cbegin(), std::move(bordure));
}

void _champ(ElementXml& p, const QString& code)
{
    // Begin, instruction, separate, result, end: each piece in a run of its own carrying the
    // footer's properties. A word processor that lays out the result from the field's runs
    // (LibreOffice does) then draws the number like the text around it; without a result
    // part it falls back to the paragraph's default look. The result "1" is only what a
    // reader that does not compute fields shows.
    const auto piece = [&](ElementXml contenu) {
        ElementXml r("w:r"_L1);
        wordml::formater_proprietes_run(wordml::proprietes_run(r),
                                        {.couleur = _gris, .taille_points = 8});
        r.ajouter(std::move(contenu));
        p.ajouter(std::move(r));
    };
    piece(ElementXml("w:fldChar"_L1, {{"w:fldCharType"_L1, u"begin"_s}}));
    piece(ElementXml("w:instrText"_L1, {{"xml:space"_L1, u"preserve"_s}}, u' ' + code + u' '));
    piece(ElementXml("w:fldChar"_L1, {{"w:fldCharType"_L1, u"separate"_s}}));
    piece(ElementXml("w:t"_L1, {}, u"1"_s));
    piece(ElementXml("w:fldChar"_L1, {{"w:fldCharType"_L1, u"end"_s}}));
}

} // namespace mise_en_page_docx
