#pragma once

#include "app/peinture_carte.h"
#include "common/resultat.h"

#include <QWidget>
#include <memory>
#include <optional>

class CalculCarte;
class ModeleArbre;
class QToolButton;
struct ScanReport;

// The map of the shown tree by size, beside the tree view: every folder a frame holding its
// children, every file a tile in its family's colour, in proportion to their sizes (see
// CarteArbre). A subtree can be shown alone: a double click on a folder makes it the map's
// root, Backspace, Alt+Up, the "⬆" button at the top right and the context menu go back up.
//
// A click on a tile emits noeud_choisi(); surligner() outlines a node's tile (or the nearest
// one that holds it). The pointer's tile shows its path and size in a tooltip.
//
// The map is laid out and painted on a thread of its own (CalculCarte) for each size and
// root: meanwhile the previous image is shown, stretched. It reads the tree through the model,
// and lets it go as soon as the model is reset.
class VueCarte : public QWidget {
    Q_OBJECT
public:
    using Id = IndexArbre::Id;

    inline static const QString TEXTE_SANS_TAILLES =
        QStringLiteral("Cochez « Calculer les tailles » pour voir la carte");
    inline static const QString TEXTE_ZOOMER = QStringLiteral("🔎  Zoomer sur ce dossier");
    inline static const QString TEXTE_REMONTER = QStringLiteral("⬆  Remonter d'un niveau");
    inline static const QString TEXTE_RACINE = QStringLiteral("🏠  Revenir à la racine");
    inline static const QString TEXTE_ENREGISTRER = QStringLiteral("🖼  Enregistrer l'image…");

    explicit VueCarte(QWidget* parent = nullptr);
    ~VueCarte() override;

    // Shows the tree of `modele` from its root (the report's: its sizes and total). A tree
    // without sizes shows TEXTE_SANS_TAILLES.
    void afficher(const ModeleArbre* modele, const ScanReport& rapport);
    void vider();
    // A tree with sizes is shown.
    bool montre_un_arbre() const;
    // The text shown in the middle without a tree with sizes (TEXTE_SANS_TAILLES at first).
    void definir_texte_vide(const QString& texte);
    const QString& texte_vide() const { return _texte_vide; }

    // The folder whose subtree is shown.
    Id racine() const { return _racine; }
    // Shows the subtree of the folder `id` (nothing for a file) and emits racine_changee().
    void definir_racine(Id id);
    // To the root's parent.
    void remonter();

    // Outlines the tile of `id`, or of the remainder or folder that holds it where it has none.
    void surligner(Id id);
    std::optional<Id> surligne() const { return _surligne; }

    // The last map received: its tiles, in this widget's pixels, and its image.
    const ImageCarte* carte() const { return _carte.get(); }
    // The image shown was made for the current size and root.
    bool a_jour() const;
    // The node of the tile under `position` (a remainder's folder for a remainder); none
    // outside the tiles.
    std::optional<Id> noeud_en(QPoint position) const;
    // The tooltip of the tile under `position`: "path — size".
    QString infobulle_en(QPoint position) const;

    // The map, as shown, into a PNG file at `chemin` (through the safe writer).
    Resultat<> enregistrer_png(const QString& chemin);

signals:
    void noeud_choisi(Id id);
    void racine_changee(Id id);
    // The context menu's "Enregistrer l'image…": the owner asks where, then enregistrer_png().
    void enregistrement_demande();
    // A map made for the current size and root has come.
    void carte_prete();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    DemandeCarte _demande() const;
    // Asks for a map of the current size and root, when the widget shows.
    void _redessiner();
    void _recevoir(std::shared_ptr<const ImageCarte> carte);
    void _oublier();
    // The tile under `position`, from the widget's pixels to those of the map received.
    int _tuile_en(QPoint position) const;
    QRect _rect_affiche(const QRect& rect) const;
    // The folder a double click on the tile numbered `k` goes into, none for the root.
    std::optional<Id> _dossier_de(int k) const;
    void _maj_bouton_haut();
    QFont _police() const;

    const ModeleArbre* _modele = nullptr;
    bool _avec_tailles = false;
    QString _texte_vide = TEXTE_SANS_TAILLES;
    qint64 _taille_racine = -1;
    Id _racine = IndexArbre::RACINE;
    std::optional<Id> _surligne;
    int _tuile_surlignee = -1;
    int _tuile_survolee = -1;
    std::shared_ptr<const ImageCarte> _carte;
    Id _racine_carte = IndexArbre::RACINE; // the root of `_carte`
    CalculCarte* _calcul;
    QToolButton* _haut;
};
