#include "fuzz_commun.h"

#include "common/mise_de_cote.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {
int argc_qt = 1;
char nom_programme[] = "virlane-fuzz";
char* argv_qt[] = {nom_programme, nullptr};
} // namespace

// The application object is never destroyed: at exit Qt's own globals may already be gone.
void preparer_qt(bool widgets)
{
    static QCoreApplication* application = nullptr;
    if (application)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (widgets)
        application = new QApplication(argc_qt, argv_qt);
    else
        application = new QCoreApplication(argc_qt, argv_qt);
}

const QString& dossier_essai()
{
    static const QTemporaryDir dossier(QDir(QStringLiteral("/dev/shm")).exists()
                                           ? QStringLiteral("/dev/shm/virlane-fuzz-XXXXXX")
                                           : QDir::tempPath() +
                                                 QStringLiteral("/virlane-fuzz-XXXXXX"));
    static const QString chemin = dossier.path();
    return chemin;
}

void ecrire_fichier(const QString& nom, const uint8_t* donnees, size_t taille)
{
    QFile f(QDir(dossier_essai()).filePath(nom));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(donnees), static_cast<qint64>(taille)) !=
            static_cast<qint64>(taille)) {
        std::fprintf(stderr, "cannot write the fuzz input\n");
        std::abort();
    }
}

void oublier_mises_de_cote()
{
    for (const MiseDeCote& mise : relever_mises_de_cote(dossier_essai())) {
        if (mise.nouveau)
            QFile::remove(*mise.nouveau);
    }
}

void echec_propriete(const char* condition, const char* fichier, int ligne)
{
    std::fprintf(stderr, "property failed: %s (%s:%d)\n", condition, fichier, ligne);
    std::abort();
}
