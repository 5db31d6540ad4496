#include "export/export_comparaison.h"

#include "analysis/tailles.h"
#include "export/demande_export.h"
#include "export/ecrivain_utf8.h"
#include "export/export_html.h"
#include "export/parcours_arbre.h"

#include <QDateTime>
#include <cstring>
#include <vector>

namespace {
namespace export_comparaison {

// Depth-first walk of the merged tree in the order of its lists, without recursion:
// `entrer(node, ecart, niveau)` for every entry (niveau 1 for the top level), `sortir(niveau)`
// after the children of every entry that has some. Stops where `continuer()` is false.
template <class Entrer, class Sortir, class Continuer>
void parcourir_ecarts(const Comparaison& c, Entrer&& entrer, Sortir&& sortir, Continuer&& continuer)
{
    struct Etage {
        quint32 entree;
        const QList<Node>* liste;
        qsizetype suivant;
    };
    std::vector<Etage> pile{{0, &c.arbre, 0}};
    while (!pile.empty()) {
        Etage& etage = pile.back();
        if (etage.suivant == etage.liste->size()) {
            pile.pop_back();
            if (!pile.empty())
                sortir(int(pile.size()));
            continue;
        }
        if (!continuer())
            return;
        const qsizetype rang = etage.suivant++;
        const quint32 entree = c.enfant(etage.entree, rang);
        const Node& n = etage.liste->at(rang);
        const int niveau = int(pile.size());
        entrer(n, c.ecarts[entree], niveau);
        if (!n.children.isEmpty())
            pile.push_back({entree, &n.children, 0});
    }
}

bool avec_tailles(const Comparaison& c)
{
    return c.rapport_avant.avec_tailles && c.rapport_apres.avec_tailles;
}

void taille_texte(EcrivainUtf8& s, qint64 octets)
{
    char texte[TEXTE_TAILLE_MAX];
    s.brut(texte, format_taille_utf8(octets, texte) - texte);
}

// "+1,2 Ko", "-340 o", "0 o".
void ecart_texte(EcrivainUtf8& s, qint64 ecart)
{
    if (ecart > 0)
        s.litteral("+");
    else if (ecart < 0)
        s.litteral("-");
    taille_texte(s, ecart < 0 ? -ecart : ecart);
}

// The sizes of an entry as its state calls for: one size, or before → after (change).
void tailles_texte(EcrivainUtf8& s, const EcartNoeud& e)
{
    switch (e.etat) {
    case EtatComparaison::ajoute:
    case EtatComparaison::identique:
    case EtatComparaison::modifie:
        taille_texte(s, e.apres);
        return;
    case EtatComparaison::supprime:
        taille_texte(s, e.avant);
        return;
    case EtatComparaison::agrandi:
    case EtatComparaison::reduit:
        taille_texte(s, e.avant);
        s.litteral(" → ");
        taille_texte(s, e.apres);
        s.litteral(", ");
        ecart_texte(s, e.ecart());
        return;
    }
}

void etat_texte(EcrivainUtf8& s, EtatComparaison etat)
{
    s.texte(texte_etat(etat));
}

// The class of a state in the page: etat-ajoute, etat-supprime…
const char* classe_etat(EtatComparaison etat)
{
    switch (etat) {
    case EtatComparaison::ajoute:
        return "etat-ajoute";
    case EtatComparaison::supprime:
        return "etat-supprime";
    case EtatComparaison::agrandi:
        return "etat-agrandi";
    case EtatComparaison::reduit:
        return "etat-reduit";
    case EtatComparaison::modifie:
        return "etat-modifie";
    case EtatComparaison::identique:
        break;
    }
    return "etat-identique";
}

void litteral_c(EcrivainUtf8& s, const char* texte)
{
    s.brut(texte, qsizetype(std::strlen(texte)));
}

} // namespace export_comparaison
} // namespace

using namespace export_comparaison;

void ecrire_comparaison_csv(EcrivainUtf8& s, const DemandeComparaison& demande, const QString& nom)
{
    const Comparaison& c = *demande.comparaison;
    const bool tailles = avec_tailles(c);
    const auto colonnes = [&](const EcartNoeud& e, bool racine) {
        s.litteral(";");
        etat_texte(s, e.etat);
        s.litteral(";");
        if (tailles) {
            s.entier(e.avant);
            s.litteral(";");
            s.entier(e.apres);
            s.litteral(";");
            s.entier(e.ecart());
        } else {
            s.litteral(";;");
        }
        // The root's row says when each tree was taken.
        s.litteral(";");
        if (racine && c.horodatage_avant > 0)
            s.texte(texte_date_comparaison(c.horodatage_avant));
        s.litteral(";");
        if (racine && c.horodatage_apres > 0)
            s.texte(texte_date_comparaison(c.horodatage_apres));
        s.litteral("\n");
    };
    s.litteral("Type;Nom;Chemin;Niveau;État;Taille avant;Taille après;Écart;Date avant;"
               "Date après\nDossier;");
    s.csv(nom);
    s.litteral(";");
    s.csv(c.racine_apres);
    s.litteral(";0");
    colonnes(c.ecarts.front(), true);
    // Each path is built as the walk goes, below each root, in one buffer per side.
    QString chemins[2] = {c.racine_avant, c.racine_apres};
    std::vector<qsizetype> longueurs[2] = {{c.racine_avant.size()}, {c.racine_apres.size()}};
    parcourir_ecarts(
        c,
        [&](const Node& n, const EcartNoeud& e, int niveau) {
            s.noeud();
            s.litteral(n.is_file ? "Fichier;" : "Dossier;");
            s.csv(n.name);
            s.litteral(";");
            for (int cote = 0; cote < 2; ++cote) {
                chemins[cote].truncate(longueurs[cote][std::size_t(niveau - 1)]);
                ajouter_au_chemin(chemins[cote], n.name, demande.style);
            }
            s.csv(chemins[e.etat == EtatComparaison::supprime ? 0 : 1]);
            s.litteral(";");
            s.entier(niveau);
            colonnes(e, false);
            if (!n.children.isEmpty()) {
                for (int cote = 0; cote < 2; ++cote)
                    longueurs[cote].push_back(chemins[cote].size());
            }
        },
        [&](int) {
            for (auto& l : longueurs)
                l.pop_back();
        },
        [&] { return s.continuer(); });
}

void ecrire_comparaison_markdown(EcrivainUtf8& s, const DemandeComparaison& demande,
                                 const QString& nom)
{
    const Comparaison& c = *demande.comparaison;
    const bool tailles = avec_tailles(c);
    const QString date = QDateTime::currentDateTime().toString(u"dd/MM/yyyy 'à' HH:mm");
    s.litteral("# Comparaison — ");
    s.titre_markdown(nom);
    s.litteral("\n\n*Généré par Virlane le ");
    s.texte(date);
    s.litteral("*\n\n- Avant : ");
    s.markdown(c.racine_avant);
    s.litteral(" — ");
    s.texte(texte_date_comparaison(c.horodatage_avant));
    s.litteral("\n- Après : ");
    s.markdown(c.racine_apres);
    s.litteral(" — ");
    s.texte(texte_date_comparaison(c.horodatage_apres));
    s.litteral("\n\n| État | Dossiers | Fichiers |");
    if (tailles)
        s.litteral(" Fichiers avant | Fichiers après |");
    s.litteral("\n|---|---:|---:|");
    if (tailles)
        s.litteral("---:|---:|");
    s.litteral("\n");
    for (int etat = 0; etat < NB_ETATS_COMPARAISON; ++etat) {
        const TotalComparaison& t = c.totaux[std::size_t(etat)];
        s.litteral("| ");
        etat_texte(s, EtatComparaison(etat));
        s.litteral(" | ");
        s.entier(t.dossiers);
        s.litteral(" | ");
        s.entier(t.fichiers);
        s.litteral(" |");
        if (tailles) {
            s.litteral(" ");
            taille_texte(s, t.avant);
            s.litteral(" | ");
            taille_texte(s, t.apres);
            s.litteral(" |");
        }
        s.litteral("\n");
    }
    const auto ligne = [&](const Node* n, const QString& nom_ligne, const EcartNoeud& e,
                           int niveau) {
        s.espaces(2 * niveau);
        const bool fichier = n && n->is_file;
        if (!n) {
            s.litteral("- 📁 **");
            s.markdown(nom_ligne);
            s.litteral("/**");
        } else {
            s.litteral(fichier ? "- 📄 " : "- 📁 ");
            s.markdown(nom_ligne);
            if (!fichier)
                s.litteral("/");
        }
        s.litteral(" — *");
        etat_texte(s, e.etat);
        s.litteral("*");
        if (tailles) {
            s.litteral(" (");
            tailles_texte(s, e);
            s.litteral(")");
        }
        s.litteral("\n");
    };
    s.litteral("\n");
    ligne(nullptr, nom, c.ecarts.front(), 0);
    parcourir_ecarts(
        c,
        [&](const Node& n, const EcartNoeud& e, int niveau) {
            s.noeud();
            ligne(&n, n.name, e, niveau);
        },
        [](int) {}, [&] { return s.continuer(); });
}

void ecrire_comparaison_html(EcrivainUtf8& s, const DemandeComparaison& demande, const QString& nom)
{
    const Comparaison& c = *demande.comparaison;
    const bool tailles = avec_tailles(c);
    // The entry of the node being written, found from its folder's: the folders open above it,
    // with the first of their children's nodes.
    struct Ouvert {
        quint32 entree;
        const Node* premier;
    };
    std::vector<Ouvert> ouverts{{0, c.arbre.constData()}};
    quint32 courante = 0;
    const auto etiquette = [&](const EcartNoeud& e) {
        s.litteral("<span class=\"etat ");
        litteral_c(s, classe_etat(e.etat));
        s.litteral("\">");
        etat_texte(s, e.etat);
        s.litteral("</span>");
        if (tailles) {
            s.litteral("<span class=\"node-size\">");
            tailles_texte(s, e);
            s.litteral("</span>");
        }
    };
    VariantePageHtml variante;
    variante.titre = QStringLiteral("Comparaison");
    variante.titre_debut = QStringLiteral("Compa");
    variante.titre_fin = QStringLiteral("raison");
    variante.pictogramme = QStringLiteral("🔀");
    variante.badges = [&](EcrivainUtf8& sortie) {
        for (int etat = 0; etat < NB_ETATS_COMPARAISON; ++etat) {
            const TotalComparaison& t = c.totaux[std::size_t(etat)];
            sortie.litteral("    <span class=\"badge ");
            litteral_c(sortie, classe_etat(EtatComparaison(etat)));
            sortie.litteral("\">");
            sortie.entier(t.dossiers + t.fichiers);
            sortie.litteral(" ");
            etat_texte(sortie, EtatComparaison(etat));
            sortie.litteral("(s)</span>\n");
        }
    };
    variante.entrer = [&](const Node& n, int niveau) {
        const Ouvert& dossier = ouverts[std::size_t(niveau - 1)];
        courante = c.ecarts[dossier.entree].premier_enfant + quint32(&n - dossier.premier);
        if (ouvre_ses_enfants(n)) {
            ouverts.resize(std::size_t(niveau));
            ouverts.push_back({courante, n.children.constData()});
        }
    };
    variante.sortir = [&](int niveau) { ouverts.resize(std::size_t(niveau)); };
    variante.classes = [&](EcrivainUtf8& sortie, const Node&) {
        sortie.litteral(" ");
        litteral_c(sortie, classe_etat(c.ecarts[courante].etat));
    };
    variante.libelle = [&](EcrivainUtf8&, const Node&) { etiquette(c.ecarts[courante]); };
    variante.libelle_racine = [&](EcrivainUtf8&) { etiquette(c.ecarts.front()); };
    ecrire_page_html(s, nom, texte_racines_comparaison(c), c.arbre, variante);
}
