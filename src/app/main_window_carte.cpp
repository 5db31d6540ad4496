// The map of sizes beside the tree: its button, the map shown or hidden, a tile clicked
// selecting its node in the tree, the tree's current row outlined on the map, the image saved.
#include "app/main_window.h"

#include "app/vue_arbre.h"
#include "app/vue_carte.h"
#include "common/chemins.h"
#include "theme/conventions_dialogue.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStatusBar>
#include <functional>

void MainWindow::_construire_carte()
{
    btn_carte = new QPushButton(QStringLiteral("🗺  Carte"));
    btn_carte->setObjectName(QStringLiteral("btnCarte"));
    btn_carte->setCheckable(true);
    btn_carte->setToolTip(
        QStringLiteral("Afficher à côté de l'arborescence la carte des tailles de ses dossiers "
                       "et fichiers"));
    btn_carte->setFixedHeight(32);
    btn_carte->setStyleSheet(feuille_boutons_compacts(QStringLiteral("4px 14px")));
    btn_carte->setEnabled(false);
    connect(btn_carte, &QPushButton::toggled, this, &MainWindow::_basculer_carte);

    carte = new VueCarte;
    carte->setObjectName(QStringLiteral("vueCarte"));
    carte->hide();
    connect(carte, &VueCarte::noeud_choisi, this, &MainWindow::_reveler_dans_l_arbre);
    connect(carte, &VueCarte::enregistrement_demande, this, &MainWindow::_enregistrer_image_carte);
    connect(tree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& courant) {
                if (courant.isValid())
                    carte->surligner(tree->modele()->id(courant.row()));
            });
}

void MainWindow::_basculer_carte(bool montree)
{
    if (montree == !carte->isHidden())
        return;
    carte->setVisible(montree);
    // The tree's columns share out its new width afresh (see _reajuster_colonne_tailles).
    _rendre_largeurs();
    if (montree) {
        // Put back at start-up, before the window shows: shared once it is laid out.
        _partage_carte_attendu = true;
        _partager_carte();
        const QModelIndex courant = tree->currentIndex();
        if (courant.isValid())
            carte->surligner(tree->modele()->id(courant.row()));
    }
    _maj_carte();
}

namespace {

// Calls `reaction` each time the widget it watches shows or changes size.
class SuiviAffichage : public QObject {
public:
    SuiviAffichage(QWidget* cible, std::function<void()> reaction)
        : QObject(cible)
        , _reaction(std::move(reaction))
    {
        cible->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* evenement) override
    {
        if (evenement->type() == QEvent::Show || evenement->type() == QEvent::Resize)
            _reaction();
        return false;
    }

private:
    std::function<void()> _reaction;
};

} // namespace

void MainWindow::_suivre_partage_carte()
{
    new SuiviAffichage(split_carte, [this] { _partager_carte(); });
}

void MainWindow::_partager_carte()
{
    // Three fifths for the tree, two for the map, however the map came.
    const int largeur = split_carte->width() - split_carte->handleWidth();
    if (!_partage_carte_attendu || !split_carte->isVisible() || carte->isHidden() || largeur <= 0)
        return;
    _partage_carte_attendu = false;
    split_carte->setSizes({largeur - largeur * 2 / 5, largeur * 2 / 5});
}

void MainWindow::_maj_carte()
{
    const bool en_cours = _analyse.en_cours();
    const bool avec_tailles = !en_cours && carte->montre_un_arbre();
    // Once on, the button stays usable, so that a map waiting for sizes can be put away.
    btn_carte->setEnabled(avec_tailles || btn_carte->isChecked());
    if (en_cours)
        carte->definir_texte_vide(QStringLiteral("⏳  Analyse en cours…"));
    else if (_comparaison)
        // Removed entries would take room there as if they still did.
        carte->definir_texte_vide(
            QStringLiteral("La carte montre une arborescence, pas une comparaison"));
    else if (tree->modele()->vide() && chk_tailles->isChecked())
        carte->definir_texte_vide(QStringLiteral("Choisissez un dossier pour voir sa carte"));
    else
        carte->definir_texte_vide(VueCarte::TEXTE_SANS_TAILLES);
}

void MainWindow::_reveler_dans_l_arbre(quint32 id)
{
    ModeleArbre* modele = tree->modele();
    int ligne = modele->reveler(id);
    // A node the search leaves out shows once the search is cleared.
    if (ligne < 0 && !champ_recherche->text().isEmpty()) {
        champ_recherche->clear();
        ligne = modele->reveler(id);
    }
    if (ligne < 0)
        return;
    const QModelIndex index = modele->index(ligne, 0);
    tree->setCurrentIndex(index);
    tree->scrollTo(index);
}

void MainWindow::_enregistrer_image_carte()
{
    if (!carte->montre_un_arbre())
        return;
    const ModeleArbre* modele = tree->modele();
    const IndexArbre::Id racine = carte->racine();
    QString nom = racine == IndexArbre::RACINE ? nom_racine(_analyse.racine(), style_natif())
                                               : modele->index_arbre().noeud(racine)->name;
    // A root such as "/" or "C:\" gives no name.
    nom.remove(QRegularExpression(QStringLiteral("[/\\\\:]")));
    const QString fichier =
        nom.isEmpty() ? QStringLiteral("carte.png") : QStringLiteral("carte_%1.png").arg(nom);
    const QString chemin = _demander_fichier(
        this, QStringLiteral("Enregistrer l'image de la carte"),
        QDir(_dossier_depart_export()).filePath(fichier), QStringLiteral("Images PNG (*.png)"));
    if (chemin.isEmpty())
        return;
    const Resultat<> ecrit = carte->enregistrer_png(chemin);
    if (ecrit)
        status->showMessage(QStringLiteral("✅ Image de la carte enregistrée : ") + chemin);
    else
        status->showMessage(QStringLiteral("⚠ Image de la carte non enregistrée : ") +
                            ecrit.erreur());
}
