#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

// The green box that confirms a written export. "Ok" (or Escape) closes it; "Quitter" also
// asks for the application to close, which the caller does once the box has gone.
class BoiteExportReussi : public QDialog {
    Q_OBJECT
public:
    BoiteExportReussi(const QString& chemin, QWidget* parent = nullptr);

    bool quitter_demande = false;
    QPushButton* btn_ok = nullptr;
    QPushButton* btn_quitter = nullptr;

    static const QString STYLE_BOITE_FOND;
    static const QString STYLE_BTN_OK_SUCCES;
    static const QString STYLE_BTN_QUITTER_SUCCES;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _quitter();
};
