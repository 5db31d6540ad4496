// vers_relatif and vers_absolu in both path styles on arbitrary texts: a path stored and read
// back names the same place as the path itself, and a stored relative path never climbs out
// of the base.
#include "config/dossier_application.h"
#include "fuzz_commun.h"

#include <QStringList>

namespace {

// Two spellings of one place: letter case on Windows aside, and a share's root written with
// or without its final separator (\\srv\part\ and \\srv\part).
bool meme_endroit(const QString& a, const QString& b, StyleChemin style)
{
    const auto forme = [style](const QString& p) {
        QString f = forme_comparable(p, style);
        if (style == StyleChemin::Windows && f.startsWith(u"\\\\") && f.endsWith(u'\\') &&
            separer_lecteur(f, style).reste == u"\\")
            f.chop(1);
        return f;
    };
    return forme(a) == forme(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    if (taille < 1)
        return 0;
    const StyleChemin style = donnees[0] & 1 ? StyleChemin::Windows : StyleChemin::Posix;
    const QString texte = QString::fromUtf8(reinterpret_cast<const char*>(donnees + 1),
                                            static_cast<qsizetype>(taille - 1));
    // base|path|current folder
    const QStringList parties = texte.split(u'|');
    const QString base = parties.value(0);
    const QString chemin = parties.value(1);
    const QString courant =
        style == StyleChemin::Windows ? QStringLiteral("C:\\Travail") : QStringLiteral("/travail");

    const QString stocke = vers_relatif(chemin, base, courant, style);
    const QString relu = vers_absolu(stocke, base, courant, style);
    if (chemin.isEmpty()) {
        EXIGER(stocke.isEmpty() && relu.isEmpty());
        return 0;
    }
    const QString attendu = chemin_absolu(chemin, courant, style);
    EXIGER(meme_endroit(relu, attendu, style));
    if (!est_chemin_absolu(stocke, style)) {
        EXIGER(!stocke.split(separateur(style)).contains(QStringLiteral("..")));
        EXIGER(chemin_relatif(relu, chemin_absolu(base, courant, style), style).has_value());
    }
    return 0;
}
