#pragma once

#include "attente_modale.h"
#include "dialogue_choix_sauvegarde.h"
#include "dialogue_options.h"
#include "fichiers_essai.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

// Imports a backup through the options dialog that opens next: the backup field is set to
// `sauvegardes`, the first backup listed there is chosen, the confirmation is answered Yes and
// the result box closed. `etapes` counts what was answered: 4 once the import went through.
struct ImportParOptions {
    int etapes = 0;
    QString confirmation; // the confirmation's text
    std::shared_ptr<Attente> options, choix, question, resultat;
};

inline std::shared_ptr<ImportParOptions> importer_par_options(const QString& sauvegardes)
{
    auto etat = std::make_shared<ImportParOptions>();
    const std::weak_ptr<ImportParOptions> faible = etat;
    etat->options = au_prochain<DialogueOptions>([faible, sauvegardes](DialogueOptions* d) {
        const auto e = faible.lock();
        if (!e)
            return;
        ++e->etapes;
        d->champ_sauvegarde->setText(sauvegardes);
        e->choix = au_prochain<DialogueChoixSauvegarde>([faible](DialogueChoixSauvegarde* c) {
            const auto e = faible.lock();
            if (!e)
                return;
            ++e->etapes;
            e->question = au_prochain<QMessageBox>([faible](QMessageBox* q) {
                const auto e = faible.lock();
                if (!e)
                    return;
                ++e->etapes;
                e->confirmation = q->text();
                e->resultat = au_prochain<QMessageBox>([faible](QMessageBox* r) {
                    if (const auto e = faible.lock())
                        ++e->etapes;
                    r->accept();
                });
                q->button(QMessageBox::Yes)->click();
            });
            c->btn_importer->click();
        });
        d->btn_importer->click();
    });
    return etat;
}
