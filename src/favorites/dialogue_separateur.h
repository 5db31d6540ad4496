#pragma once

#include "favorites/entree_favori.h"
#include "widgets/dialogue_memorise.h"

#include <QColor>

class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;

// Sets the height of a transparent separator, or the thickness and colour of a line, with a
// live preview between two sample favourites. Remembers its geometry under "separateur". The
// panel replaces the entry with what valeurs() returns.
class DialogueSeparateur : public DialogueMemorise {
    Q_OBJECT
public:
    static constexpr favoris::Limites LIMITES_ESPACE = favoris::LIMITES_ESPACE;
    static constexpr favoris::Limites LIMITES_LIGNE = favoris::LIMITES_LIGNE;

    // `type` "espace" for a transparent separator, anything else for a line; `valeurs` the
    // entry's current values.
    explicit DialogueSeparateur(QWidget* parent = nullptr,
                                const QString& type = favoris::TYPE_ESPACE,
                                const favoris::Entree& valeurs = {},
                                const QString& dossier_donnees = {});

    // A new separator record of the dialog's kind with the chosen values.
    favoris::Entree valeurs() const;

    bool est_ligne() const { return _type == favoris::TYPE_LIGNE; }
    const QColor& couleur() const { return _couleur; }

    QSpinBox* spin = nullptr;
    QPushButton* btn_couleur = nullptr; // line only
    QLabel* pastille = nullptr;         // line only
    QFrame* apercu = nullptr;
    QFrame* trait = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_valider = nullptr;

protected:
    void _construire_ui();
    void _remplir(const favoris::Entree& valeurs);
    void _choisir_couleur();
    void _maj_apercu();

    QString _type;
    QColor _couleur;
};
