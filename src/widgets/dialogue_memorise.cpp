#include "widgets/dialogue_memorise.h"

#include "widgets/geometrie_fenetre.h"

#include <QScreen>
#include <algorithm>

namespace {
// Height kept free for a window's title bar and frame.
constexpr int MARGE_BARRE_TITRE = 40;
} // namespace

DialogueMemorise::DialogueMemorise(QWidget* parent, const QString& dossier_donnees,
                                   const QString& cle)
    : QDialog(parent)
    , _dossier_donnees(dossier_donnees)
    , _cle(cle)
{}

void DialogueMemorise::restaurer_geometrie_memorisee()
{
    if (!_dossier_donnees.isEmpty() && restaurer_geometrie(this, _dossier_donnees, _cle))
        _garder_sur_ecran();
}

void DialogueMemorise::_garder_sur_ecran()
{
    // A geometry saved on a larger screen, or at a place no screen shows any more, would
    // leave the bottom buttons out of reach: the dialog is brought back into the screen's
    // free area, shrunk if need be (never below its minimum size).
    const QScreen* ecran = screen();
    if (!ecran)
        return;
    const QRect libre = ecran->availableGeometry().adjusted(0, 0, 0, -MARGE_BARRE_TITRE);
    const QSize taille = size().boundedTo(libre.size()).expandedTo(minimumSize());
    if (taille != size())
        resize(taille);
    const QPoint coin(
        std::clamp(x(), libre.left(), std::max(libre.left(), libre.right() - width())),
        std::clamp(y(), libre.top(), std::max(libre.top(), libre.bottom() - height())));
    if (coin != pos())
        move(coin);
}

void DialogueMemorise::done(int resultat)
{
    if (!_dossier_donnees.isEmpty())
        sauver_geometrie(this, _dossier_donnees, _cle);
    QDialog::done(resultat);
}
