// What the favourites panel's commands do to the sequence: each change is saved, then the
// rows are rebuilt, except after a drop, where the rows already show the new order.
#include "favorites/dialogue_apparence.h"
#include "favorites/dialogue_dossier_export.h"
#include "favorites/dialogue_separateur.h"
#include "favorites/liste_favoris.h"
#include "favorites/panneau_favoris.h"

#include <QInputDialog>

using namespace favoris;

// Cancelling, or a name that is empty once trimmed, changes nothing and saves nothing.
void PanneauFavoris::_renommer_selection()
{
    const int i = _favori_courant();
    if (i < 0)
        return;
    bool accepte = false;
    const QString reponse = QInputDialog::getText(this, QStringLiteral("Renommer le favori"),
                                                  QStringLiteral("Nom du favori :"),
                                                  QLineEdit::Normal, _entrees.at(i).nom, &accepte);
    const QString nom = reponse.trimmed();
    if (!accepte || nom.isEmpty())
        return;
    // The write's result is ignored here; the rebuilt rows show the new name either way.
    _entrees[i].nom = nom;
    (void)_sauver();
    _rafraichir();
    // Needed because _rafraichir leaves no row current.
    liste->setCurrentRow(i);
}

void PanneauFavoris::_choisir_apparence()
{
    const int i = _favori_courant();
    if (i < 0)
        return;
    DialogueApparence dialogue(this, _entrees.at(i).nom, _entrees.at(i).apparence, liste->font(),
                               _dossier_donnees, _dossier_icones);
    if (dialogue.exec() != QDialog::Accepted)
        return;
    _entrees[i].definir_apparence(dialogue.apparence());
    // The path is copied before the rebuild so the signal carries it independently of the
    // sequence.
    const QString chemin = _entrees.at(i).chemin;
    (void)_sauver();
    _rafraichir();
    liste->setCurrentRow(i);
    emit apparence_modifiee(chemin);
}

void PanneauFavoris::_choisir_dossier_export()
{
    const int i = _favori_courant();
    if (i < 0)
        return;
    // `e` refers into _entrees; the sequence is not touched while the dialog runs, so the
    // reference stays valid until it is read.
    const Entree& e = _entrees.at(i);
    DialogueDossierExport dialogue(this, e.nom, e.chemin, e.dossier_export, _dossier_donnees);
    if (dialogue.exec() != QDialog::Accepted)
        return;
    const QString dossier = dialogue.dossier_choisi();
    // An empty folder from the dialog removes the export folder, and the signal then carries the
    // empty text.
    _entrees[i].definir_export(dossier);
    const QString chemin = _entrees.at(i).chemin;
    (void)_sauver();
    _rafraichir();
    liste->setCurrentRow(i);
    emit export_modifie(chemin, dossier);
}

void PanneauFavoris::_ajouter_separateur(const QString& type, int index)
{
    // Out-of-range positions are clamped: -1 inserts first, and 10 in a four-entry sequence
    // appends at 4.
    const int position = qBound(0, index, int(_entrees.size()));
    _entrees.insert(position, type == TYPE_LIGNE ? Entree::ligne() : Entree::espace());
    (void)_sauver();
    _rafraichir();
    liste->setCurrentRow(position);
}

void PanneauFavoris::_regler_separateur()
{
    const int index = liste->currentRow();
    if (index < 0 || index >= _entrees.size())
        return;
    const QString type = type_entree(_entrees.at(index));
    if (type == TYPE_FAVORI)
        return;
    DialogueSeparateur dialogue(this, type, _entrees.at(index), _dossier_donnees);
    if (dialogue.exec() != QDialog::Accepted)
        return;
    // The dialog's values replace the whole separator entry.
    _entrees[index] = dialogue.valeurs();
    (void)_sauver();
    _rafraichir();
    liste->setCurrentRow(index);
}

void PanneauFavoris::_retirer_selection()
{
    const int index = liste->currentRow();
    if (index < 0 || index >= _entrees.size())
        return;
    // Removes any kind of entry, favourite or separator, and leaves no row current afterwards.
    _entrees.removeAt(index);
    (void)_sauver();
    _rafraichir();
    liste->setCurrentItem(nullptr);
}

void PanneauFavoris::_reordonner()
{
    // Rebuilds the sequence in row order from each row's ROLE_RANG; a missing, non-integer,
    // out-of-range or repeated index is skipped.
    const int n = int(_entrees.size());
    QList<Entree> ordre;
    ordre.reserve(n);
    QList<bool> vu(n, false);
    for (int r = 0; r < liste->count(); ++r) {
        bool entier = false;
        const int rang = liste->item(r)->data(ROLE_RANG).toInt(&entier);
        if (entier && rang >= 0 && rang < n && !vu.at(rang)) {
            vu[rang] = true;
            ordre.append(_entrees.at(rang));
        }
    }
    // Entries that no row named are appended in their old order, so none is lost. E.g. rows giving
    // 2,0 out of three entries yield 2,0,1.
    for (int i = 0; i < n; ++i) {
        if (!vu.at(i))
            ordre.append(_entrees.at(i));
    }
    // A drop that left everything in place saves nothing and emits nothing.
    if (ordre == _entrees)
        return;
    _entrees = std::move(ordre);
    // The rows are not rebuilt; their indices are renumbered to match the new sequence so the next
    // drop reads them right.
    for (int r = 0; r < liste->count(); ++r)
        liste->item(r)->setData(ROLE_RANG, r);
    (void)_sauver();
    emit ordre_modifie();
}
