// Times the configuration reader on documents at the size limit of a configuration file
// (16 MB) of four shapes, against nlohmann's parser where that one finishes in reasonable time.
//
//   bench_lecture_json
//
// A file this large is never one of ours: what matters is that reading it ends quickly, so
// that a damaged or foreign file cannot stall the start-up.

#include "common/fichier_json.h"
#include "common/fichier_regulier.h"

#include <QElapsedTimer>
#include <cstdio>

namespace {

QByteArray membres(qint64 taille)
{
    QByteArray t = "{";
    for (qint64 i = 0; t.size() < taille - 32; ++i)
        t += (i ? ",\"cle" : "\"cle") + QByteArray::number(i) + "\":" + QByteArray::number(i);
    return t + "}";
}

QByteArray chaine(qint64 taille)
{
    return "{\"a\": \"" + QByteArray(taille - 10, 'x') + "\"}";
}

QByteArray nombres(qint64 taille)
{
    QByteArray t = "[";
    for (qint64 i = 0; t.size() < taille - 32; ++i)
        t += (i ? "," : "") + QByteArray::number(i * 7919 % 100003) + ".5e1";
    return t + "]";
}

QByteArray profond(qint64 taille)
{
    const qint64 n = (taille - 10) / 2;
    return "{\"a\": " + QByteArray(n, '[') + QByteArray(n, ']') + "}";
}

double lecteur(const QByteArray& texte, bool* lu)
{
    QElapsedTimer chrono;
    chrono.start();
    *lu = analyser_json(texte).has_value();
    return chrono.nsecsElapsed() / 1e9;
}

double parseur_nlohmann(const QByteArray& texte, bool* lu)
{
    QElapsedTimer chrono;
    chrono.start();
    try {
        const JsonOrdonne valeur = JsonOrdonne::parse(texte.cbegin(), texte.cend());
        *lu = !valeur.is_discarded();
    } catch (...) {
        *lu = false;
    }
    return chrono.nsecsElapsed() / 1e9;
}

} // namespace

int main()
{
    struct Forme {
        const char* nom;
        QByteArray (*generer)(qint64);
        qint64 taille_nlohmann; // nlohmann's ordered objects look keys up one by one
    };
    const Forme formes[] = {
        {"1.1 million members", membres, 200'000},
        {"one 16 MB string", chaine, TAILLE_MAX_CONFIGURATION},
        {"1.6 million numbers", nombres, TAILLE_MAX_CONFIGURATION},
        {"8 million nested arrays", profond, TAILLE_MAX_CONFIGURATION},
    };
    std::printf("%-26s %12s %24s\n", "document (16 MB)", "reader", "nlohmann");
    for (const Forme& f : formes) {
        const QByteArray texte = f.generer(TAILLE_MAX_CONFIGURATION);
        bool lu = false;
        const double t = lecteur(texte, &lu);
        const QByteArray petit =
            f.taille_nlohmann < TAILLE_MAX_CONFIGURATION ? f.generer(f.taille_nlohmann) : texte;
        bool lu_n = false;
        const double tn = parseur_nlohmann(petit, &lu_n);
        std::printf("%-26s %9.3f s%s %9.3f s%s%s\n", f.nom, t, lu ? " " : "!", tn,
                    lu_n ? "" : " (refused)",
                    petit.size() < texte.size()
                        ? qPrintable(QStringLiteral(" on %1 kB").arg(petit.size() / 1024))
                        : "");
    }
    return 0;
}
