#pragma once

#include "analysis/filtres.h"
#include "widgets/dialogue_memorise.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Edits the exclusion rules: the names to skip, hidden entries, the maximum depth, whether to
// stay on the root's file system; and how sizes are measured. The rules given are changed only
// when the user validates; until then the widgets hold the edit.
// Remembers its geometry under "filtres".
class DialogueFiltres : public DialogueMemorise {
    Q_OBJECT
public:
    // Without rules the dialog edits a default set of its own.
    explicit DialogueFiltres(QWidget* parent = nullptr, Filtres* filtres = nullptr,
                             const QString& dossier_donnees = {});

    // The rules being edited (the caller's, or the dialog's own default set).
    const Filtres& filtres() const { return *_filtres; }

    QListWidget* liste = nullptr;
    QLineEdit* champ = nullptr;
    QPushButton* btn_ajouter = nullptr;
    QPushButton* btn_retirer = nullptr;
    QCheckBox* chk_caches = nullptr;
    QSpinBox* spin_profondeur = nullptr;
    QCheckBox* chk_systeme = nullptr;
    // "Taille : apparente / sur le disque".
    QRadioButton* radio_apparente = nullptr;
    QRadioButton* radio_disque = nullptr;
    QPushButton* btn_defauts = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_valider = nullptr;

protected:
    void _construire_ui();
    void _remplir(const Filtres& filtres);
    void _ajouter();
    void _retirer();
    void _valeurs_par_defaut();
    void _valider();

    Filtres _propres;
    Filtres* _filtres;
};

// Runs the dialog modally on `filtres`; true when the user validated (the rules then hold the
// edit), false otherwise (the rules are untouched).
bool ouvrir_filtres(QWidget* parent, Filtres* filtres, const QString& dossier_donnees = {});
