// Comparisons in the main window: the tree shown against a snapshot, the merged tree shown with
// each entry's state until the comparison ends.
#include "app/main_window.h"

#include "analysis/statut_analyse.h"
#include "app/label_chemin.h"
#include "app/vue_arbre.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

#include <memory>

namespace {

// What the path label shows: "⚖  /data — 01/12/2026 10:00 → 17/12/2026 09:30", each root named
// when they differ.
QString libelle_comparaison(const Comparaison& c)
{
    return QStringLiteral("⚖  ") + texte_racines_comparaison(c);
}

// What the thread of a comparison hands back.
struct IssueComparaison {
    Resultat<std::shared_ptr<const Comparaison>> comparaison = Echec{};
    bool illisible = false; // the snapshot could not be read (otherwise: not compared)
    QString libelle;
};

} // namespace

void MainWindow::_clic_comparer()
{
    if (_comparaison)
        _terminer_comparaison();
    else
        _choisir_comparaison();
}

void MainWindow::_choisir_comparaison()
{
    if (!btn_comparer->isEnabled() || _comparaison)
        return;
    const QString chemin = _demander_fichier_instantane(QStringLiteral("Comparer à un instantané"));
    if (!chemin.isEmpty())
        comparer_a_instantane(chemin);
}

void MainWindow::comparer_a_instantane(const QString& chemin)
{
    if (chemin.isEmpty() || _analyse.en_cours() || _lecture || _comparaison ||
        _analyse.arbre().isEmpty())
        return;
    // The snapshot is read as the tree shown was built: same entries, same sizes.
    const ScanReport& rapport = _analyse.rapport();
    OptionsInstantane options;
    options.taille_disque = rapport.taille_disque;
    options.tailles = rapport.avec_tailles;
    options.fichiers = _analyse.options().fichiers;
    // Against a scan, the snapshot is read with the scan's rules: what the scan skipped
    // (hidden entries, excluded names, what lies below the depth limit) is not compared.
    const bool filtrer = !_instantane_ouvert;
    auto filtres_scan = std::make_shared<const Filtres>(_analyse.options().filtres);
    auto courant = std::make_shared<Instantane>();
    courant->racine = _analyse.racine();
    courant->arbre = _analyse.arbre_complet(); // shared, never changed
    courant->rapport = rapport;
    courant->horodatage = _horodatage_arbre;
    auto issue = std::make_shared<IssueComparaison>();
    _lire_en_fond(
        QStringLiteral("⏳ Comparaison avec l'instantané…"),
        [chemin, options, courant, issue, filtrer, filtres_scan]() mutable {
            if (filtrer)
                options.filtres = filtres_scan.get();
            Resultat<Instantane> lu = lire_instantane(chemin, options);
            if (!lu) {
                issue->comparaison = Echec{lu.erreur()};
                issue->illisible = true;
                return;
            }
            // The newer tree is the "after" one; the tree shown when a date is missing.
            const Instantane& autre = *lu;
            const bool autre_apres = autre.horodatage > 0 && courant->horodatage > 0 &&
                                     autre.horodatage > courant->horodatage;
            const Instantane& avant = autre_apres ? *courant : autre;
            const Instantane& apres = autre_apres ? autre : *courant;
            Resultat<Comparaison> c = comparer(avant, apres);
            if (!c) {
                issue->comparaison = Echec{c.erreur()};
                return;
            }
            c->filtres_appliques = filtrer;
            auto partagee = std::make_shared<const Comparaison>(std::move(c).valeur());
            issue->libelle = libelle_comparaison(*partagee);
            issue->comparaison = std::shared_ptr<const Comparaison>(std::move(partagee));
        },
        [this, issue] {
            if (!issue->comparaison) {
                const QString titre = issue->illisible ? QStringLiteral("Instantané illisible")
                                                       : QStringLiteral("Comparaison impossible");
                status->showMessage(QStringLiteral("⚠ ") + titre + QStringLiteral(" : ") +
                                    issue->comparaison.erreur());
                QMessageBox::warning(this, titre, issue->comparaison.erreur());
                return;
            }
            _montrer_comparaison(*issue->comparaison, issue->libelle);
        });
}

void MainWindow::_montrer_comparaison(std::shared_ptr<const Comparaison> comparaison,
                                      const QString& libelle)
{
    champ_recherche->clear();
    _comparaison = std::move(comparaison);
    const bool avec_tailles = _comparaison->rapport_apres.avec_tailles;
    _rendre_largeurs();
    tree->setColumnHidden(ModeleArbre::COLONNE_TAILLE, !avec_tailles);
    tree->setColumnHidden(ModeleArbre::COLONNE_ECART, false);
    tree->modele()->afficher_comparaison(_comparaison);
    tree->modele()->differences_seulement(chk_differences->isChecked());
    // The change column is the last one and takes what is left, at least its texts' width;
    // the sizes before it get theirs.
    const auto* vue = static_cast<const QAbstractItemView*>(tree);
    tree->setColumnWidth(ModeleArbre::COLONNE_ECART,
                         vue->sizeHintForColumn(ModeleArbre::COLONNE_ECART));
    if (avec_tailles) {
        tree->setColumnWidth(ModeleArbre::COLONNE_TAILLE,
                             vue->sizeHintForColumn(ModeleArbre::COLONNE_TAILLE));
        _ajuster_colonne_tailles();
    }
    _montrer_libelle(libelle);
    _maj_carte();
    chk_differences->show();
    _maj_boutons_instantane();
    _maj_menu_export();
    status->showMessage(texte_statut_comparaison(*_comparaison, avec_tailles));
}

void MainWindow::_quitter_comparaison()
{
    if (!_comparaison)
        return;
    _comparaison.reset();
    QHeaderView* entete = tree->header();
    if (entete->sortIndicatorSection() == ModeleArbre::COLONNE_ECART)
        entete->setSortIndicator(-1, Qt::AscendingOrder);
    tree->setColumnHidden(ModeleArbre::COLONNE_ECART, true);
    chk_differences->hide();
    _maj_boutons_instantane();
    _maj_menu_export();
}

void MainWindow::_terminer_comparaison()
{
    if (!_comparaison || _analyse.en_cours())
        return;
    champ_recherche->clear();
    _quitter_comparaison();
    _montrer_arbre();
    _maj_carte();
    _montrer_libelle(_libelle_arbre);
    status->showMessage(_texte_statut_arbre());
}

void MainWindow::_maj_boutons_instantane()
{
    const bool libre = !_analyse.en_cours() && !_lecture;
    btn_instantane->setEnabled(libre);
    btn_comparer->setEnabled(libre && (_comparaison || !_analyse.arbre().isEmpty()));
    btn_comparer->setText(_comparaison ? TEXTE_FIN_COMPARAISON : TEXTE_COMPARER);
    btn_comparer->setToolTip(
        _comparaison
            ? QStringLiteral("Revenir à l'arborescence telle qu'elle était avant la comparaison")
            : avec_raccourci(QStringLiteral("Comparer l'arborescence affichée à un instantané "
                                            "enregistré (ajouts, suppressions, écarts de taille)"),
                             TOUCHES_COMPARER));
    _maj_raccourcis();
}
