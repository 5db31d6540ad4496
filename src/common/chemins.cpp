#include "common/chemins.h"

#include <QStringList>

QChar separateur(StyleChemin style)
{
    return style == StyleChemin::Windows ? u'\\' : u'/';
}

bool est_separateur(QChar c, StyleChemin style)
{
    return c == u'/' || (style == StyleChemin::Windows && c == u'\\');
}

QString joindre_chemin(const QString& parent, const QString& nom, StyleChemin style)
{
    if (parent.isEmpty())
        return nom;
    QString resultat;
    resultat.reserve(parent.size() + nom.size() + 1);
    resultat.append(parent);
    ajouter_au_chemin(resultat, nom, style);
    return resultat;
}

bool ajouter_au_chemin(QString& chemin, QStringView nom, StyleChemin style)
{
    const bool separe = !chemin.isEmpty() && !est_separateur(chemin.back(), style);
    if (separe)
        chemin.append(separateur(style));
    chemin.append(nom);
    return separe;
}

QString nom_racine(const QString& racine, StyleChemin style)
{
    qsizetype i = racine.size();
    while (i > 0 && !est_separateur(racine.at(i - 1), style))
        --i;
    const QString dernier = racine.mid(i);
    return dernier.isEmpty() ? racine : dernier;
}

QString sans_separateur_final(const QString& chemin, StyleChemin style)
{
    qsizetype fin = chemin.size();
    while (fin > 0 && est_separateur(chemin.at(fin - 1), style))
        --fin;
    if (fin == chemin.size())
        return chemin;
    // What stays must still name the same folder: a drive or a share keeps its root separator,
    // and a path made of separators only is the root itself.
    const qsizetype lecteur = separer_lecteur(chemin, style).lecteur.size();
    if (fin == 0 || fin <= lecteur)
        return chemin.left(qMax(fin, lecteur) + 1);
    return chemin.left(fin);
}

QString nom_racine_export(const QString& racine, StyleChemin style)
{
    return nom_racine(sans_separateur_final(racine, style), style);
}

QString nom_racine_sans_separateur_final(const QString& racine, StyleChemin style)
{
    qsizetype fin = racine.size();
    while (fin > 0 && (racine.at(fin - 1) == u'/' || racine.at(fin - 1) == u'\\'))
        --fin;
    const QString reste = separer_lecteur(racine.left(fin), style).reste;
    qsizetype i = reste.size();
    while (i > 0 && !est_separateur(reste.at(i - 1), style))
        --i;
    const QString dernier = reste.mid(i);
    return dernier.isEmpty() ? racine : dernier;
}

CheminDecoupe separer_lecteur(const QString& chemin, StyleChemin style)
{
    if (style != StyleChemin::Windows || chemin.size() < 2)
        return {QString(), chemin};
    QString p = chemin;
    p.replace(u'/', u'\\');
    if (p.startsWith(u"\\\\") && (p.size() < 3 || p.at(2) != u'\\')) {
        // \\server\share, or \\?\UNC\server\share for the extended form.
        const qsizetype debut = p.startsWith(u"\\\\?\\UNC\\", Qt::CaseInsensitive) ? 8 : 2;
        const qsizetype i = p.indexOf(u'\\', debut);
        if (i < 0 || i == debut)
            return {QString(), chemin};
        qsizetype j = p.indexOf(u'\\', i + 1);
        if (j == i + 1 || i + 1 == p.size())
            return {QString(), chemin}; // no share name: not a network path
        if (j < 0)
            j = p.size();
        return {chemin.left(j), chemin.mid(j)};
    }
    if (p.at(1) == u':')
        return {chemin.left(2), chemin.mid(2)};
    return {QString(), chemin};
}

bool est_chemin_absolu(const QString& chemin, StyleChemin style)
{
    if (style == StyleChemin::Posix)
        return chemin.startsWith(u'/');
    const CheminDecoupe d = separer_lecteur(chemin, style);
    if (d.lecteur.size() > 2)
        return true; // network share
    return d.lecteur.size() == 2 && !d.reste.isEmpty() && est_separateur(d.reste.front(), style);
}

namespace {

QStringList resoudre_segments(const QStringList& segments, bool enracine)
{
    QStringList sortie;
    for (const QString& s : segments) {
        if (s.isEmpty() || s == u".")
            continue;
        if (s == u"..") {
            if (!sortie.isEmpty() && sortie.back() != u"..")
                sortie.removeLast();
            else if (!enracine)
                sortie.append(s);
            continue;
        }
        sortie.append(s);
    }
    return sortie;
}

QString normaliser_posix(const QString& chemin)
{
    if (chemin.isEmpty())
        return QStringLiteral(".");
    qsizetype barres = 0;
    while (barres < chemin.size() && chemin.at(barres) == u'/')
        ++barres;
    // POSIX keeps exactly two leading slashes; one, three or more become one.
    const QString prefixe = barres == 2  ? QStringLiteral("//")
                            : barres > 0 ? QStringLiteral("/")
                                         : QString();
    const QStringList segments =
        resoudre_segments(chemin.mid(barres).split(u'/'), !prefixe.isEmpty());
    const QString corps = segments.join(u'/');
    if (prefixe.isEmpty() && corps.isEmpty())
        return QStringLiteral(".");
    return prefixe + corps;
}

QString normaliser_windows(const QString& chemin)
{
    if (chemin.startsWith(u"\\\\?\\") || chemin.startsWith(u"\\\\.\\"))
        return chemin;
    QString p = chemin;
    p.replace(u'/', u'\\');
    CheminDecoupe d = separer_lecteur(p, StyleChemin::Windows);
    QString prefixe = d.lecteur;
    QString reste = d.reste;
    if (reste.startsWith(u'\\')) {
        prefixe.append(u'\\');
        qsizetype i = 0;
        while (i < reste.size() && reste.at(i) == u'\\')
            ++i;
        reste = reste.mid(i);
    }
    const bool enracine = prefixe.endsWith(u'\\');
    const QStringList segments = resoudre_segments(reste.split(u'\\'), enracine);
    if (prefixe.isEmpty() && segments.isEmpty())
        return QStringLiteral(".");
    return prefixe + segments.join(u'\\');
}

} // namespace

QString normaliser_chemin(const QString& chemin, StyleChemin style)
{
    return style == StyleChemin::Windows ? normaliser_windows(chemin) : normaliser_posix(chemin);
}

QString chemin_absolu(const QString& chemin, const QString& dossier_courant, StyleChemin style)
{
    if (est_chemin_absolu(chemin, style))
        return normaliser_chemin(chemin, style);
    if (style == StyleChemin::Windows) {
        const CheminDecoupe d = separer_lecteur(chemin, style);
        const CheminDecoupe courant = separer_lecteur(dossier_courant, style);
        if (!d.lecteur.isEmpty()) {
            // "D:dossier": relative to the current folder of that drive. Only the current
            // drive's folder is known; any other drive resolves against its root.
            if (d.lecteur.compare(courant.lecteur, Qt::CaseInsensitive) == 0)
                return normaliser_chemin(joindre_chemin(dossier_courant, d.reste, style), style);
            return normaliser_chemin(d.lecteur + u'\\' + d.reste, style);
        }
        if (!chemin.isEmpty() && est_separateur(chemin.front(), style))
            return normaliser_chemin(courant.lecteur + chemin,
                                     style); // rooted on the current drive
    }
    return normaliser_chemin(joindre_chemin(dossier_courant, chemin, style), style);
}

QString chemin_acces_long(const QString& chemin, const QString& dossier_courant, StyleChemin style)
{
    if (style != StyleChemin::Windows || chemin.startsWith(u"\\\\?\\"))
        return chemin;
    const QString absolu = chemin_absolu(chemin, dossier_courant, style);
    if (absolu.startsWith(u"\\\\"))
        return QStringLiteral("\\\\?\\UNC\\") + absolu.mid(2);
    return QStringLiteral("\\\\?\\") + absolu;
}

QString dossier_parent(const QString& chemin, StyleChemin style)
{
    const CheminDecoupe d = separer_lecteur(chemin, style);
    qsizetype i = d.reste.size();
    while (i > 0 && !est_separateur(d.reste.at(i - 1), style))
        --i;
    qsizetype fin = i;
    while (fin > 0 && est_separateur(d.reste.at(fin - 1), style))
        --fin;
    // Only separators before the last name: they are the root, keep them.
    return d.lecteur + d.reste.left(fin > 0 ? fin : i);
}

QString forme_comparable(const QString& chemin, StyleChemin style)
{
    if (style != StyleChemin::Windows)
        return chemin;
    QString p = chemin.toLower();
    p.replace(u'/', u'\\');
    return p;
}

namespace {

// An absolute normalised path cut into its root ("/", "//", "C:\", "\\srv\share\") and the
// components that follow it.
struct CheminEnComposants {
    QString racine;
    QStringList composants;
};

CheminEnComposants en_composants(const QString& chemin, StyleChemin style)
{
    const QChar sep = separateur(style);
    const CheminDecoupe d = separer_lecteur(chemin, style);
    qsizetype i = 0;
    while (i < d.reste.size() && est_separateur(d.reste.at(i), style))
        ++i;
    CheminEnComposants c;
    c.racine = d.lecteur + d.reste.left(i);
    if (d.lecteur.size() > 2 && i == 0)
        c.racine.append(sep); // a share's root is written with or without its separator
    const QString corps = d.reste.mid(i);
    if (!corps.isEmpty())
        c.composants = corps.split(sep, Qt::SkipEmptyParts);
    return c;
}

// \\?\ and \\.\ paths are taken literally by Windows: no lexical rule applies to them.
bool forme_litterale(const QString& chemin, StyleChemin style)
{
    return style == StyleChemin::Windows &&
           (chemin.startsWith(u"\\\\?\\") || chemin.startsWith(u"\\\\.\\"));
}

} // namespace

std::optional<QString> chemin_relatif(const QString& chemin, const QString& base, StyleChemin style)
{
    if (forme_litterale(chemin, style) || forme_litterale(base, style))
        return std::nullopt;
    const CheminEnComposants c = en_composants(chemin, style);
    const CheminEnComposants b = en_composants(base, style);
    // Roots are compared whole: another drive or share cannot be compared, and on POSIX
    // "//" is a root of its own.
    if (forme_comparable(c.racine, style) != forme_comparable(b.racine, style))
        return std::nullopt;
    if (b.composants.size() > c.composants.size())
        return std::nullopt;
    for (qsizetype i = 0; i < b.composants.size(); ++i) {
        if (forme_comparable(c.composants.at(i), style) !=
            forme_comparable(b.composants.at(i), style))
            return std::nullopt;
    }
    if (c.composants.size() == b.composants.size())
        return QStringLiteral(".");
    return c.composants.mid(b.composants.size()).join(separateur(style));
}
