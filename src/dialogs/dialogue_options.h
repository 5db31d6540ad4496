#pragma once

#include "dialogs/resultat_options.h"
#include "widgets/dialogue_memorise.h"

#include <QMap>
#include <QString>
#include <functional>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class Reglages;

// The general settings: the format of the main window's default export button, the manual
// backup of the configuration (its folder, a backup made at once, the import of a backup) and
// the folder first shown when choosing a favourite's icon. The settings record is changed
// when the user validates, and also by a backup made at once, which saves the choices on
// screen first so that the backup carries them. Remembers its geometry under "options".
class DialogueOptions : public DialogueMemorise {
    Q_OBJECT
public:
    // Without a settings record the dialog only shows defaults; without a data folder the
    // backup and import actions are refused.
    explicit DialogueOptions(QWidget* parent = nullptr, Reglages* reglages = nullptr,
                             const QString& dossier_donnees = {});

    // The key of the checked format; "html" when none is checked.
    QString format_choisi() const;
    // The fields' texts, trimmed and normalised as paths; empty when blank.
    QString dossier_sauvegarde() const;
    QString dossier_icones() const;
    // A backup was imported during this opening; the dialog then closed as rejected.
    bool import_effectue() const { return _import_effectue; }

    // Saves the geometry, except after an import: fenetre.json is then the imported file,
    // which nothing may write over before the program starts again.
    void done(int resultat) override;

    // The format buttons, by format key.
    QMap<QString, QRadioButton*> boutons_format;
    QButtonGroup* groupe_formats = nullptr;
    // Holds every row but the bottom one.
    QScrollArea* defilement = nullptr;
    QLineEdit* champ_sauvegarde = nullptr;
    QPushButton* btn_parcourir_sauvegarde = nullptr;
    QPushButton* btn_sauvegarder = nullptr;
    QPushButton* btn_importer = nullptr;
    QLineEdit* champ_icones = nullptr;
    QPushButton* btn_parcourir_icones = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_valider = nullptr;

signals:
    // The backup's files have just replaced the configuration files, before the box that
    // reports it opens.
    void importee();

protected:
    void _construire_ui();
    void _remplir();
    // 520 x 720 at least, more when the texts need it and the screen has room; opens larger,
    // with every row at its preferred width and in view, where the screen allows.
    void _fixer_taille_minimale();
    void _parcourir(QLineEdit* champ, const QString& titre);
    // Copies the choices on screen into the settings record, unchecked.
    void _appliquer();
    void _valider();
    void _sauvegarder_maintenant();
    void _importer();

    Reglages* _reglages;
    bool _import_effectue = false;
};

// Runs the dialog modally on `reglages`; see ResultatOptions. `a_l_import`, when given, runs as
// soon as an import has replaced the files (see importee), while the dialog is still open.
ResultatOptions ouvrir_options(QWidget* parent, Reglages* reglages,
                               const QString& dossier_donnees = {},
                               const std::function<void()>& a_l_import = {});
