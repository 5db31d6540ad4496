/*
 * Builds the favourites panel and keeps its sequence of entries in step with the list rows and
 * favoris.json. The constructor builds the widgets, then loads the file through lire_configuration
 * and lire_favoris and rebuilds the rows. That order matters because _rafraichir fills `liste`.
 * Each row stores its entry type and ROLE_RANG, its index in _entrees at build time. Commands and
 * _reordonner rely on row index and entry index matching. Changes write the file through
 * favoris_a_enregistrer and ecrire_json.
 */
#include "favorites/panneau_favoris.h"

#include "favorites/fichier_favoris.h"
#include "favorites/liste_favoris.h"
#include "theme/conventions_dialogue.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace favoris;

namespace {

// Built once from the theme colours: %2 is used for both the frame border and the title's
// underline, and the row rules come from feuille_lignes_liste with hover on and transparent rows.
const QString STYLE_PANNEAU =
    QStringLiteral("QFrame#panneauFavoris { background-color: %1; border: 1px solid %2;"
                   " border-radius: 6px; }"
                   "QLabel#titreFavoris { color: %3; font-size: 13px; font-weight: bold;"
                   " letter-spacing: 1px; padding: 2px 2px 6px 2px; border-bottom: 1px solid %2; }"
                   "QFrame#panneauFavoris QListWidget { background-color: %4; border: 1px solid %5;"
                   " border-radius: 4px; font-size: 12px; }")
        .arg(COULEUR_SURFACE, COULEUR_BORDURE, VERT_ACCENT, COULEUR_FOND, COULEUR_PANNEAU) +
    feuille_lignes_liste({.liste = QStringLiteral("QFrame#panneauFavoris QListWidget"),
                          .marge_ligne = QStringLiteral("5px 4px"),
                          .survol = true,
                          .lignes_transparentes = true}) +
    QStringLiteral("QFrame#panneauFavoris QPushButton { min-width: 0px; padding: 4px; "
                   "font-size: 16px; font-weight: bold; }");

} // namespace

PanneauFavoris::PanneauFavoris(const QString& dossier_donnees, QWidget* parent,
                               const QString& dossier_application)
    : QFrame(parent)
    , _dossier_donnees(dossier_donnees)
    , _dossier_application(dossier_application)
    , _fichier(QDir(dossier_donnees).filePath(FICHIER_FAVORIS))
{
    setObjectName(QStringLiteral("panneauFavoris"));
    _construire_ui();
    _appliquer_style();
    _charger();
    _rafraichir();
}

void PanneauFavoris::_construire_ui()
{
    setMinimumWidth(160);
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(10, 12, 10, 12);
    disposition->setSpacing(8);

    auto* titre = new QLabel(QStringLiteral("★  FAVORIS"));
    titre->setObjectName(QStringLiteral("titreFavoris"));
    disposition->addWidget(titre);

    // Created without a parent: the layout reparents it to the panel when it is added below.
    liste = new ListeFavoris;
    connect(liste, &QListWidget::itemDoubleClicked, this, &PanneauFavoris::_on_double_clic);
    // Return on the current row opens it, as a double click does. (The view's own "activated"
    // also comes with each double click, and on some styles with a single click.)
    for (const Qt::Key touche : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* raccourci = new QShortcut(QKeySequence(touche), liste);
        // WidgetShortcut fires only while the list has focus, so Return elsewhere in the window is
        // not taken.
        raccourci->setContext(Qt::WidgetShortcut);
        connect(raccourci, &QShortcut::activated, this,
                [this] { _on_double_clic(liste->currentItem()); });
    }
    // The list's signal after a drop goes to _reordonner, which emits the panel's own
    // ordre_modifie only when the order really changed.
    connect(liste, &ListeFavoris::ordre_modifie, this, &PanneauFavoris::_reordonner);
    liste->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(liste, &QWidget::customContextMenuRequested, this, &PanneauFavoris::_menu_contextuel);
    liste->setToolTip(QStringLiteral("Glissez un favori pour le déplacer dans la liste"));
    // A name wider than the column is cut with an ellipsis (its path is in the tooltip) rather
    // than adding a scroll bar that moves the whole list by a few pixels.
    liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    disposition->addWidget(liste, 1);

    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(6);
    btn_ajouter = new QPushButton(QStringLiteral("＋"));
    btn_ajouter->setToolTip(QStringLiteral("Ajouter le dossier courant aux favoris"));
    // "＋" does not add anything itself: it only asks the main window, which calls ajouter with its
    // current folder.
    connect(btn_ajouter, &QPushButton::clicked, this, &PanneauFavoris::ajout_demande);
    btn_retirer = new QPushButton(QStringLiteral("－"));
    btn_retirer->setToolTip(QStringLiteral("Retirer le favori sélectionné"));
    connect(btn_retirer, &QPushButton::clicked, this, &PanneauFavoris::_retirer_selection);
    for (QPushButton* b : {btn_ajouter, btn_retirer}) {
        b->setFixedHeight(30);
        // Stretch 1 on each button splits the row evenly between them.
        boutons->addWidget(b, 1);
    }
    disposition->addLayout(boutons);
}

void PanneauFavoris::_appliquer_style()
{
    setStyleSheet(STYLE_PANNEAU);
}

void PanneauFavoris::_charger()
{
    // Asking for an array type; a missing file gives no document and so an empty sequence. Stored
    // paths become absolute against the application folder.
    _entrees = lire_favoris(lire_configuration(_fichier, JsonOrdonne::value_t::array),
                            _dossier_application);
}

JsonOrdonne PanneauFavoris::_a_enregistrer() const
{
    return favoris_a_enregistrer(_entrees, _dossier_application);
}

Resultat<> PanneauFavoris::_sauver()
{
    // The failure, if any, comes back to the caller; most commands discard it and rely on the next
    // change to rewrite the whole file.
    return ecrire_json(_fichier, _a_enregistrer());
}

void PanneauFavoris::_rafraichir()
{
    // clear deletes every old row, so the current row is lost; callers set it again after
    // rebuilding.
    liste->clear();
    // The list's font comes from the style sheet (12 pixels): polish it before copying it.
    liste->ensurePolished();
    const QFont police_liste = liste->font();
    const QColor couleur_standard(COULEUR_TEXTE_DEFAUT);
    const QColor couleur_absent(COULEUR_DOSSIER_ABSENT);
    int plus_grande_icone = 0;

    for (qsizetype i = 0; i < _entrees.size(); ++i) {
        const Entree& e = _entrees.at(i);
        auto* item = new QListWidgetItem;
        const QString type = type_entree(e);
        item->setData(ROLE_TYPE, type);
        // The entry's index at build time; _reordonner uses it after a drop to map rows back to
        // entries.
        item->setData(ROLE_RANG, int(i));

        if (type != TYPE_FAVORI) {
            // Separators take no drops, so a row can only be dropped between rows, never onto one.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
            item->setSizeHint(QSize(0, hauteur_entree(e)));
            if (type == TYPE_ESPACE) {
                item->setToolTip(QStringLiteral("Séparateur transparent — %1 px").arg(e.hauteur));
            } else {
                // A zero thickness or empty colour falls back to the defaults, so the delegate
                // always finds usable values in the row data.
                const int epaisseur = e.epaisseur ? e.epaisseur : EPAISSEUR_LIGNE_DEFAUT;
                const QString couleur = e.couleur.isEmpty() ? COULEUR_LIGNE_DEFAUT : e.couleur;
                item->setData(ROLE_EPAISSEUR, epaisseur);
                item->setData(ROLE_COULEUR, couleur);
                item->setToolTip(QStringLiteral("Ligne — %1 px, %2").arg(epaisseur).arg(couleur));
            }
            liste->addItem(item);
            continue;
        }

        const Apparence& a = e.apparence;
        QPixmap pixmap;
        const QString icone = a.icone();
        // An icon is used only if its file exists and loads; only a loaded icon counts toward the
        // list's icon size.
        if (!icone.isEmpty() && QFileInfo(icone).isFile()) {
            const int taille = a.taille_icone() ? a.taille_icone() : TAILLE_ICONE_DEFAUT;
            pixmap = QIcon(icone).pixmap(taille, taille);
            if (!pixmap.isNull())
                plus_grande_icone = qMax(plus_grande_icone, taille);
        }
        // Without an icon the name gets a folder emoji prefix instead, so every favourite shows
        // some mark.
        item->setText(pixmap.isNull() ? QStringLiteral("📁  ") + e.nom : e.nom);
        // As for separators, drops onto a favourite row are refused so dragging only inserts
        // between rows.
        item->setFlags((item->flags() | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
        item->setData(ROLE_CHEMIN, e.chemin);
        item->setToolTip(e.dossier_export.isEmpty()
                             ? e.chemin
                             : e.chemin + QStringLiteral("\nExport : ") + e.dossier_export);
        if (!pixmap.isNull())
            item->setIcon(QIcon(pixmap));
        const QString police = a.police();
        const int taille_police = a.taille();
        if (!police.isEmpty() || taille_police) {
            // Starts from the polished list font so that attributes the appearance does not set
            // stay as the list shows them.
            QFont f = police_liste;
            if (!police.isEmpty())
                f.setFamily(police);
            if (taille_police)
                f.setPointSize(taille_police);
            item->setFont(f);
        }
        const bool existe = QFileInfo(e.chemin).isDir();
        const QString couleur = a.couleur();
        // A folder that no longer exists is always shown in the absent colour, even when the
        // appearance sets its own colour.
        item->setForeground(!existe              ? couleur_absent
                            : !couleur.isEmpty() ? QColor(couleur)
                                                 : couleur_standard);
        liste->addItem(item);
    }
    // One icon size for the whole list: the largest loaded icon, or the default when none loaded.
    // E.g. icons of 16 and 24 give 24 for every row.
    const int cote = plus_grande_icone ? plus_grande_icone : TAILLE_ICONE_DEFAUT;
    liste->setIconSize(QSize(cote, cote));
}

int PanneauFavoris::_index_par_chemin(const QString& chemin) const
{
    // Compares canonical keys, not raw texts; a path with no key matches nothing.
    const QString cle = _cle(chemin);
    if (cle.isEmpty())
        return -1;
    for (qsizetype i = 0; i < _entrees.size(); ++i) {
        const Entree& e = _entrees.at(i);
        // Separators are skipped; the first matching favourite wins.
        if (type_entree(e) == TYPE_FAVORI && !e.chemin.isEmpty() && _cle(e.chemin) == cle)
            return int(i);
    }
    return -1;
}

void PanneauFavoris::_on_double_clic(QListWidgetItem* item)
{
    // Separator rows hold no ROLE_CHEMIN, so they open nothing.
    const QString chemin = item ? item->data(ROLE_CHEMIN).toString() : QString();
    if (!chemin.isEmpty())
        emit favori_choisi(chemin);
}

Resultat<PanneauFavoris::Ajout> PanneauFavoris::ajouter(const QString& chemin, const QString& nom)
{
    if (chemin.isEmpty())
        return Ajout::Aucun;
    const QString normal = chemin_normalise(chemin);
    // A duplicate only makes its row current: no save and no rebuild.
    if (const int i = _index_par_chemin(normal); i >= 0) {
        liste->setCurrentRow(i);
        return Ajout::DejaPresent;
    }
    _entrees.append(Entree::favori(normal, nom.isEmpty() ? nom_par_defaut(normal) : nom));
    // Saved before rebuilding; the new row is shown and made current even when the write failed.
    const Resultat<> enregistre = _sauver();
    _rafraichir();
    liste->setCurrentRow(int(_entrees.size()) - 1);
    if (!enregistre)
        return Echec{enregistre.erreur()};
    return Ajout::Ajoute;
}

QString PanneauFavoris::dossier_export(const QString& chemin) const
{
    // Found by canonical key, so any spelling of the same folder finds its favourite.
    const int i = _index_par_chemin(chemin);
    return i >= 0 ? _entrees.at(i).dossier_export : QString();
}

void PanneauFavoris::definir_dossier_icones(const QString& dossier)
{
    // Only stored; it is passed to the appearance dialog as its starting folder.
    _dossier_icones = dossier;
}

int PanneauFavoris::_favori_courant() const
{
    // The rows are the sequence's entries, in its order.
    const int i = liste->currentRow();
    // Returns -1 for no current row, a separator row, or a row index beyond the sequence.
    return i >= 0 && i < _entrees.size() && type_entree(_entrees.at(i)) == TYPE_FAVORI ? i : -1;
}
