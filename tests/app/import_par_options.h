#pragma once

#include "dialogs/dialogue_choix_sauvegarde.h"
#include "dialogs/dialogue_options.h"
#include "support/attente_modale.h"
#include "support/fichiers_essai.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <functional>

// Imports a backup through the options dialog that opens next: the backup field is set to
// `sauvegardes`, the first backup listed there is chosen, the confirmation is answered Yes and
// the result box closed, or handed to `au_resultat` when given, which then deals with it.
// `etapes` counts what was answered: 4 once the import went through.
struct ImportParOptions {
    int etapes = 0;
    QString confirmation; // the confirmation's text
    std::shared_ptr<Attente> options, choix, question, resultat;
};

inline std::shared_ptr<ImportParOptions>
importer_par_options(const QString& sauvegardes,
                     std::function<void(QMessageBox*)> au_resultat = nullptr)
{
    auto etat = std::make_shared<ImportParOptions>();
    const std::weak_ptr<ImportParOptions> faible = etat;
    etat->options = au_prochain<DialogueOptions>([faible, sauvegardes,
                                                  au_resultat](DialogueOptions* d) {
        const auto e = faible.lock();
        if (!e)
            return;
        ++e->etapes;
        d->champ_sauvegarde->setText(sauvegardes);
        e->choix =
            au_prochain<DialogueChoixSauvegarde>([faible, au_resultat](DialogueChoixSauvegarde* c) {
                const auto e = faible.lock();
                if (!e)
                    return;
                ++e->etapes;
                e->question = au_prochain<QMessageBox>([faible, au_resultat](QMessageBox* q) {
                    const auto e = faible.lock();
                    if (!e)
                        return;
                    ++e->etapes;
                    e->confirmation = q->text();
                    e->resultat = au_prochain<QMessageBox>([faible, au_resultat](QMessageBox* r) {
                        if (const auto e = faible.lock())
                            ++e->etapes;
                        if (au_resultat)
                            au_resultat(r);
                        else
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
