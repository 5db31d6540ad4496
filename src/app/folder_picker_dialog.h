#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class LabelChemin;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The dark folder browser through which the user picks the root of an analysis. It lists the
// visible sub-folders of one folder at a time; a single click picks a sub-folder without
// entering it, a double click enters it.
class FolderPickerDialog : public QDialog {
    Q_OBJECT
public:
    // An empty `start_path` means the user's home folder.
    explicit FolderPickerDialog(QWidget* parent = nullptr, const QString& start_path = {});

    // The confirmed folder; empty unless the dialog was accepted through "Choisir ce dossier".
    QString selected_path;

    QPushButton* btn_parent = nullptr;
    QPushButton* btn_home = nullptr;
    QLineEdit* breadcrumb = nullptr;
    QList<QPushButton*> boutons_lecteurs; // Windows only
    QListWidget* list_widget = nullptr;
    LabelChemin* lbl_selection = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_ok = nullptr;

    // The drive letters whose root folder exists, A to Z; always empty off Windows.
    static QStringList lecteurs_presents();

protected:
    bool eventFilter(QObject* objet, QEvent* event) override;

    void _build_ui();
    void _navigate(const QString& path);
    void _navigate_from_bar();
    void _go_parent();
    void _on_single_click(QListWidgetItem* item);
    void _on_selection_changed();
    void _on_double_click(QListWidgetItem* item);
    void _confirm();

    // The folder a confirmation returns: the one shown, or the sub-folder highlighted in the
    // list; absolute once a folder is shown.
    QString _current;
    // The folder whose sub-folders are listed; empty while none is (a start folder that does
    // not exist). A path typed in the bar is relative to it.
    QString _dossier_affiche;
};
