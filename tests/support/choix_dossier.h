#pragma once

#include "support/attente_modale.h"

#include <QDialog>
#include <QFileDialog>
#include <QString>
#include <memory>

// Answers the next folder chooser with `choix` (empty: cancelled), noting its start folder
// and its title.
struct Choix {
    std::shared_ptr<Attente> ouvert;
    std::shared_ptr<QString> depart = std::make_shared<QString>();
    std::shared_ptr<QString> titre = std::make_shared<QString>();
};

inline Choix choisir_dossier(const QString& choix)
{
    Choix c;
    const auto depart = c.depart;
    const auto titre = c.titre;
    c.ouvert = au_prochain<QFileDialog>([=](QFileDialog* f) {
        *depart = f->directory().absolutePath();
        *titre = f->windowTitle();
        if (choix.isEmpty()) {
            f->reject();
        } else {
            f->setDirectory(choix);
            static_cast<QDialog*>(f)->accept();
        }
    });
    return c;
}
