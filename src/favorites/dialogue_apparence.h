#pragma once

#include "favorites/entree_favori.h"
#include "widgets/dialogue_memorise.h"

#include <QColor>
#include <QFont>
#include <optional>

class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// How one favourite looks in the list: font family, size and colour of its row, and an
// optional image shown as its icon with the icon's size, with a live preview of its name.
// "Réinitialiser" asks for the standard look (an empty record). Remembers its geometry under
// "apparence_favori". The panel stores what apparence() returns.
class DialogueApparence : public DialogueMemorise {
    Q_OBJECT
public:
    static inline const QString COULEUR_DEFAUT = favoris::COULEUR_TEXTE_DEFAUT;
    static constexpr int TAILLE_ICONE_DEFAUT = favoris::TAILLE_ICONE_DEFAUT;
    static inline const QString FILTRE_ICONES =
        QStringLiteral("Images et icônes (*.ico *.png *.jpg *.jpeg *.bmp *.gif *.svg *.webp);;"
                       "Tous les fichiers (*)");

    explicit DialogueApparence(QWidget* parent = nullptr, const QString& nom_favori = {},
                               const favoris::Apparence& apparence = {},
                               const std::optional<QFont>& police_panneau = std::nullopt,
                               const QString& dossier_donnees = {},
                               const QString& dossier_icones = {});

    // The chosen look; an empty record after "Réinitialiser".
    favoris::Apparence apparence() const;

    const QColor& couleur() const { return _couleur; }
    bool reinitialisation_demandee() const { return _reinitialiser_demande; }

    QFontComboBox* combo_police = nullptr;
    QSpinBox* spin_taille = nullptr;
    QPushButton* btn_couleur = nullptr;
    QLabel* pastille = nullptr;
    QLineEdit* champ_icone = nullptr;
    QPushButton* btn_parcourir = nullptr;
    QSpinBox* spin_icone = nullptr;
    QLabel* apercu = nullptr;
    QPushButton* btn_reinitialiser = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_valider = nullptr;

protected:
    void _construire_ui();
    void _remplir(const favoris::Apparence& apparence);
    void _choisir_couleur();
    void _parcourir_icone();
    void _maj_apercu();
    QPixmap _apercu_compose(const QPixmap& pixmap, const QFont& police) const;
    void _reinitialiser();
    void _valider();

    QString _dossier_icones;
    QFont _police_panneau;
    QString _nom_favori;
    bool _reinitialiser_demande = false;
    QColor _couleur;
};
