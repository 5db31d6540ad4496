#pragma once

#include "common/resultat.h"
#include "favorites/entree_favori.h"

#include <QFrame>
#include <QList>

class ListeFavoris;
class QListWidgetItem;
class QMenu;
class QPushButton;

// The favourites side panel of the main window: a titled frame holding the favourites list and
// two buttons. It owns the sequence of entries, rebuilds the list's rows from it after each
// change and writes favoris.json after each change (never at start-up or exit). Context menus
// open, rename, restyle and remove favourites, set a favourite's export folder, and insert,
// adjust and remove separators; rows are reordered by dragging.
class PanneauFavoris : public QFrame {
    Q_OBJECT
public:
    // Width the main window gives the panel's column at first.
    static constexpr int LARGEUR_DEFAUT = 220;

    // Reads favoris.json from `dossier_donnees` (which the panel does not create) and builds
    // the rows; a file that cannot be read is set aside first (lire_configuration).
    // `dossier_application` is the folder that stored paths are relative to; empty, the
    // running program's.
    explicit PanneauFavoris(const QString& dossier_donnees, QWidget* parent = nullptr,
                            const QString& dossier_application = QString());

    // What ajouter did.
    enum class Ajout {
        Ajoute,      // a new favourite, saved
        DejaPresent, // the folder already was a favourite: its row is made current
        Aucun,       // no folder given
    };
    // Adds a favourite for `chemin` (normalised), named `nom` or after the folder, at the end.
    // A folder that already is a favourite (same canonical key) only has its row made current.
    // When the file cannot be written, the new favourite is shown all the same (the next change
    // retries) and the reason comes back as the failure.
    Resultat<Ajout> ajouter(const QString& chemin, const QString& nom = QString());
    // The export folder of the favourite for `chemin`; empty when it has none or there is no
    // such favourite.
    QString dossier_export(const QString& chemin) const;
    // The folder first shown when choosing an icon (empty: none).
    void definir_dossier_icones(const QString& dossier);
    const QString& dossier_icones() const { return _dossier_icones; }

    const QList<favoris::Entree>& entrees() const { return _entrees; }

    ListeFavoris* liste = nullptr;
    QPushButton* btn_ajouter = nullptr;
    QPushButton* btn_retirer = nullptr;

signals:
    // The user opens a favourite (double click or "Ouvrir"); the folder may no longer exist.
    void favori_choisi(const QString& chemin);
    // "＋" was pressed: the main window adds its current folder through ajouter().
    void ajout_demande();
    // A favourite's export folder was set (or removed: empty `dossier`) and saved.
    void export_modifie(const QString& chemin, const QString& dossier);
    // A drag changed the order and the new order was saved.
    void ordre_modifie();
    // A favourite's appearance was set (or reset) and saved.
    void apparence_modifiee(const QString& chemin);

protected:
    void _construire_ui();
    void _appliquer_style();

    // The file.
    void _charger();
    JsonOrdonne _a_enregistrer() const;
    // Writes favoris.json; a failed write leaves the change on screen, the next change retries.
    Resultat<> _sauver();

    // Rebuilds every row from the sequence; no row is current afterwards.
    void _rafraichir();
    int _index_par_chemin(const QString& chemin) const; // -1 when not found
    void _on_double_clic(QListWidgetItem* item);

    // Context menus: `position` in the list's viewport; the menus are built apart from being
    // shown so that each entry can be reached on its own.
    void _menu_contextuel(const QPoint& position);
    QMenu* _menu_zone_vide();
    QMenu* _menu_favori(int rang);
    QMenu* _menu_separateur(int rang);
    void _sous_menu_insertion(QMenu* menu, int rang);

    void _renommer_selection();
    void _choisir_apparence();
    void _choisir_dossier_export();
    void _ajouter_separateur(const QString& type, int index);
    void _regler_separateur();
    void _retirer_selection();
    void _reordonner();

    // The favourite of the current row (its index in the sequence), or -1; two rows for the
    // same folder are told apart.
    int _favori_courant() const;

    QString _dossier_donnees;
    QString _dossier_application;
    QString _dossier_icones;
    QString _fichier;
    QList<favoris::Entree> _entrees;
};
