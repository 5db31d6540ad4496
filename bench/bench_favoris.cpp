// The favourites panel with 2,000 favourites (and 100 separators): building it from
// favoris.json, rebuilding its rows (_rafraichir), adding a favourite (saved, then rebuilt) and
// the reordering that follows a drop (saved, rows kept). Each figure is the median of its runs.
//
//   QT_QPA_PLATFORM=offscreen bench_favoris [N]      N favourites (2,000 by default)
#include "favorites/fichier_favoris.h"
#include "favorites/liste_favoris.h"
#include "favorites/panneau_favoris.h"
#include "theme/feuilles_style.h"
#include "theme/palette_sombre.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace favoris;

namespace {

class Panneau : public PanneauFavoris {
public:
    using PanneauFavoris::_rafraichir;
    using PanneauFavoris::_reordonner;
    using PanneauFavoris::_sauver;
    using PanneauFavoris::PanneauFavoris;
};

double mediane_ms(int tours, const std::function<void()>& f)
{
    QList<double> temps;
    for (int i = 0; i < tours; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        temps << double(t.nsecsElapsed()) / 1e6;
    }
    std::sort(temps.begin(), temps.end());
    return temps.at(temps.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    apply_dark_palette(app);
    app.setStyleSheet(STYLESHEET);
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;

    // Nine favourites in ten are folders that exist; one in twenty has an icon; a separator
    // every twenty favourites.
    QTemporaryDir racine;
    const QString icone = racine.filePath(u"icone.png"_qs);
    QPixmap image(32, 32);
    image.fill(Qt::darkGreen);
    image.save(icone, "PNG");
    QList<Entree> entrees;
    for (int i = 0; i < n; ++i) {
        const QString chemin = racine.filePath(QStringLiteral("projets/projet_%1").arg(i));
        if (i % 10 != 9)
            QDir().mkpath(chemin);
        Entree e = Entree::favori(chemin, QStringLiteral("Projet %1").arg(i));
        if (i % 20 == 0) {
            Apparence a;
            a.membres = {
                {"couleur", "#4ee08a"}, {"icone", icone.toStdString()}, {"taille_icone", 20}};
            e.definir_apparence(a);
        }
        entrees << e;
        if (i % 20 == 19)
            entrees << (i % 40 == 19 ? Entree::espace() : Entree::ligne());
    }
    const QString donnees = racine.filePath(u"Backup_relatif"_qs);
    QDir().mkpath(donnees);
    (void)ecrire_json(QDir(donnees).filePath(FICHIER_FAVORIS), favoris_a_enregistrer(entrees));

    std::unique_ptr<Panneau> panneau;
    const double construction = mediane_ms(5, [&] {
        panneau = std::make_unique<Panneau>(donnees);
        panneau->resize(PanneauFavoris::LARGEUR_DEFAUT, 700);
        panneau->show();
        QCoreApplication::processEvents();
    });
    const double rafraichir = mediane_ms(21, [&] { panneau->_rafraichir(); });
    const double peinture = mediane_ms(21, [&] { panneau->liste->viewport()->repaint(); });
    const double sauver = mediane_ms(21, [&] { (void)panneau->_sauver(); });
    int numero = 0;
    const double ajouter = mediane_ms(11, [&] {
        (void)panneau->ajouter(racine.filePath(QStringLiteral("nouveau_%1").arg(numero++)));
        QCoreApplication::processEvents();
    });
    // What a drop leaves behind: the first row moved to the end, then the list's signal.
    const double reordonner = mediane_ms(11, [&] {
        QAbstractItemModel* m = panneau->liste->model();
        m->moveRow(QModelIndex(), 0, QModelIndex(), m->rowCount());
        panneau->_reordonner();
        QCoreApplication::processEvents();
    });

    std::printf("favourites panel, %d favourites + %d separators (median)\n", n,
                int(entrees.size()) - n);
    std::printf("  build from favoris.json, shown  %8.2f ms\n", construction);
    std::printf("  _rafraichir                     %8.2f ms   (goal: under 50 ms)\n", rafraichir);
    std::printf("  repaint of the list             %8.2f ms\n", peinture);
    std::printf("  _sauver                         %8.2f ms\n", sauver);
    std::printf("  ajouter (saved, rebuilt)        %8.2f ms\n", ajouter);
    std::printf("  reorder after a drop (saved)    %8.2f ms\n", reordonner);
    return 0;
}
