#include "analysis/carte_arbre.h"

#include "analysis/tailles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace {

// A folder's inner room in fractional pixels while its children are laid out.
struct ZoneCarte {
    double x;
    double y;
    double l;
    double h;
};

// The whole pixels a rectangle of fractional edges covers: each edge rounded on its own, so
// that two rectangles sharing an edge share it once rounded.
QRect rect_arrondi(double x0, double y0, double x1, double y1)
{
    const int gauche = int(std::lround(x0));
    const int haut = int(std::lround(y0));
    return QRect(gauche, haut, int(std::lround(x1)) - gauche, int(std::lround(y1)) - haut);
}

// The worst ratio of sides in a row of rectangles laid along a side of length `cote`: their
// areas add up to `somme`, the largest being `grand` and the smallest `petit`.
double pire_rapport(double grand, double petit, double somme, double cote)
{
    const double c2 = cote * cote;
    const double s2 = somme * somme;
    return std::max(c2 * grand / s2, s2 / (c2 * petit));
}

} // namespace

QRect CarteArbre::interieur(const TuileCarte& tuile, const OptionsCarte& options)
{
    QRect r = tuile.rect.adjusted(1, 1, -1, -1);
    if (tuile.titre)
        r.setTop(r.top() + options.hauteur_titre);
    return r;
}

void CarteArbre::vider()
{
    std::vector<TuileCarte>().swap(_tuiles);
    std::vector<Enfant>().swap(_enfants);
}

void CarteArbre::disposer(const IndexArbre& index, Id racine, const QRect& rect,
                          const OptionsCarte& options, const std::atomic<bool>* abandon)
{
    _tuiles.clear();
    _options = options;
    if (index.vide() || rect.isEmpty() || qsizetype(racine) >= index.taille())
        return;
    const Node* noeud_racine = index.noeud(racine);
    TuileCarte premiere;
    premiere.rect = rect;
    premiere.id = racine;
    premiere.genre =
        noeud_racine && noeud_racine->is_file ? GenreTuile::fichier : GenreTuile::dossier;
    _tuiles.push_back(premiere);

    // The tiles are the work queue: a folder's children are appended after every tile already
    // there, so that each one is met after its folder.
    for (std::size_t numero = 0; numero < _tuiles.size(); ++numero) {
        if ((numero & 1023) == 0 && abandon && abandon->load(std::memory_order_relaxed))
            return;
        TuileCarte& tuile = _tuiles[numero];
        if (tuile.genre != GenreTuile::dossier || index.nb_enfants(tuile.id) == 0)
            continue;
        tuile.titre = options.hauteur_titre > 0 && tuile.rect.width() >= options.largeur_titre &&
                      tuile.rect.height() >= 3 * options.hauteur_titre;
        const QRect dedans = interieur(tuile, options);
        if (dedans.width() < options.cote_min || dedans.height() < options.cote_min)
            continue;
        const Node* noeud = index.noeud(tuile.id);
        _disposer_enfants(index, numero, dedans, noeud ? noeud->size : options.taille_racine);
    }
}

void CarteArbre::_disposer_enfants(const IndexArbre& index, std::size_t numero,
                                   const QRect& interieur, qint64 taille_dossier)
{
    const Id parent = _tuiles[numero].id;
    const quint32 profondeur = _tuiles[numero].profondeur + 1;
    const Id premier = index.premier_enfant(parent);
    const Id fin = premier + Id(index.nb_enfants(parent));

    qint64 somme = 0;
    for (Id e = premier; e < fin; ++e)
        somme = somme_saturee(somme, std::max<qint64>(0, index.noeud(e)->size));
    if (somme <= 0)
        return;
    // What the children do not account for stays empty, along the longer side's end.
    const qint64 reference = std::max(taille_dossier, somme);
    ZoneCarte zone{double(interieur.x()), double(interieur.y()), double(interieur.width()),
                   double(interieur.height())};
    const double part = double(somme) / double(reference);
    if (zone.l >= zone.h)
        zone.l *= part;
    else
        zone.h *= part;
    const double echelle = zone.l * zone.h / double(somme); // square pixels per byte

    // Children too small for any room go to the remainder at once: they are never sorted.
    _enfants.clear();
    qint64 taille_reste = 0;
    quint32 nb_reste = 0;
    for (Id e = premier; e < fin; ++e) {
        const qint64 taille = index.noeud(e)->size;
        if (taille <= 0)
            continue;
        if (double(taille) * echelle >= double(_options.surface_min)) {
            _enfants.push_back({e, taille});
        } else {
            taille_reste = somme_saturee(taille_reste, taille);
            ++nb_reste;
        }
    }
    std::sort(_enfants.begin(), _enfants.end(), [](const Enfant& a, const Enfant& b) {
        return a.taille != b.taille ? a.taille > b.taille : a.id < b.id;
    });
    const auto surface = [&](std::size_t k) { return double(_enfants[k].taille) * echelle; };
    const double cote_min = _options.cote_min;

    _tuiles[numero].premier = quint32(_tuiles.size());
    std::size_t i = 0;
    const std::size_t n = _enfants.size();
    while (i < n) {
        // A row along the zone's shorter side: a column at its left when it is wider than
        // high, a line at its top otherwise.
        const bool colonne = zone.l >= zone.h;
        const double cote = colonne ? zone.h : zone.l;
        if (cote < cote_min)
            break;
        // Children join the row as long as its worst ratio of sides gets better.
        double somme_rangee = 0;
        double pire = std::numeric_limits<double>::infinity();
        std::size_t j = i;
        for (; j < n; ++j) {
            const double p = pire_rapport(surface(i), surface(j), somme_rangee + surface(j), cote);
            if (j > i && p > pire)
                break;
            pire = p;
            somme_rangee += surface(j);
        }
        // The row's last rectangles, the smallest, leave it while the row or they would be
        // too thin to show; they go to the remainder with the rest.
        double epaisseur = 0;
        for (; j > i; --j) {
            epaisseur = somme_rangee / cote;
            if (epaisseur >= cote_min && surface(j - 1) / epaisseur >= cote_min)
                break;
            somme_rangee -= surface(j - 1);
        }
        if (j == i)
            break;
        epaisseur = std::min(epaisseur, colonne ? zone.l : zone.h);
        double debut = colonne ? zone.y : zone.x;
        const double bout = debut + cote;
        for (std::size_t k = i; k < j; ++k) {
            // The row's lengths add up to its side: the last one ends there exactly.
            const double suite = k + 1 == j ? bout : debut + surface(k) / epaisseur;
            TuileCarte t;
            t.rect = colonne ? rect_arrondi(zone.x, debut, zone.x + epaisseur, suite)
                             : rect_arrondi(debut, zone.y, suite, zone.y + epaisseur);
            t.id = _enfants[k].id;
            t.profondeur = profondeur;
            t.genre = index.noeud(t.id)->is_file ? GenreTuile::fichier : GenreTuile::dossier;
            _tuiles.push_back(t);
            debut = suite;
        }
        if (colonne) {
            zone.x += epaisseur;
            zone.l -= epaisseur;
        } else {
            zone.y += epaisseur;
            zone.h -= epaisseur;
        }
        i = j;
    }
    for (; i < n; ++i) {
        taille_reste = somme_saturee(taille_reste, _enfants[i].taille);
        ++nb_reste;
    }
    if (nb_reste > 0) {
        TuileCarte t;
        t.rect = rect_arrondi(zone.x, zone.y, zone.x + zone.l, zone.y + zone.h);
        t.id = parent;
        t.profondeur = profondeur;
        t.genre = GenreTuile::reste;
        t.taille_reste = taille_reste;
        t.nb_reste = nb_reste;
        if (!t.rect.isEmpty())
            _tuiles.push_back(t);
    }
    _tuiles[numero].nb = quint32(_tuiles.size()) - _tuiles[numero].premier;
}

int CarteArbre::tuile_en(QPoint point) const
{
    if (_tuiles.empty() || !_tuiles.front().rect.contains(point))
        return -1;
    std::size_t courante = 0;
    for (;;) {
        const TuileCarte& t = _tuiles[courante];
        std::size_t dessous = courante;
        for (quint32 k = t.premier; k < t.premier + t.nb; ++k) {
            if (_tuiles[k].rect.contains(point)) {
                dessous = k;
                break;
            }
        }
        if (dessous == courante)
            return int(courante);
        courante = dessous;
    }
}

int CarteArbre::tuile_de(const IndexArbre& index, Id id) const
{
    if (_tuiles.empty() || qsizetype(id) >= index.taille())
        return -1;
    // The way down from the map's root: `id`, then its ancestors up to the root's child.
    const Id racine = _tuiles.front().id;
    std::vector<Id> chemin;
    for (Id a = id; a != racine; a = index.parent(a)) {
        if (a == IndexArbre::RACINE || a < racine)
            return -1; // numbers grow downwards: an ancestor below the root's is none of its
        chemin.push_back(a);
    }
    std::size_t courante = 0;
    for (auto voulu = chemin.rbegin(); voulu != chemin.rend(); ++voulu) {
        const TuileCarte& t = _tuiles[courante];
        std::size_t suivante = courante;
        for (quint32 k = t.premier; k < t.premier + t.nb; ++k) {
            const TuileCarte& e = _tuiles[k];
            if (e.genre == GenreTuile::reste)
                return index.noeud(*voulu)->size > 0 ? int(k) : int(courante);
            if (e.id == *voulu) {
                suivante = k;
                break;
            }
        }
        if (suivante == courante)
            return int(courante);
        courante = suivante;
    }
    return int(courante);
}

namespace {

struct ExtensionConnue {
    std::string_view extension;
    FamilleFichier famille;
};

// Extensions in lower case, sorted for a binary search.
std::vector<ExtensionConnue> extensions_connues()
{
    using F = FamilleFichier;
    struct Groupe {
        F famille;
        const char* extensions; // separated by spaces
    };
    static constexpr Groupe groupes[] = {
        {F::images, "arw avif bmp cr2 dng gif heic heif ico jpeg jpg jxl nef png psd raw svg tga "
                    "tif tiff webp xcf"},
        {F::video, "3gp avi flv m2ts m4v mkv mov mp4 mpeg mpg mts ogv vob webm wmv"},
        {F::audio, "aac aif aiff alac ape flac m4a mid midi mka mp3 oga ogg opus wav wma"},
        {F::archives, "7z apk bz2 cab deb dmg gz img iso jar lz lz4 lzma rar rpm tar tbz2 tgz txz "
                      "vhd vmdk xz z zip zst"},
        {F::documents, "csv djvu doc docx epub key md mobi numbers odg odp ods odt pages pdf ppt "
                       "pptx rst rtf tex txt xls xlsx"},
        {F::code, "bash bat c cc cmake cpp cs css cxx dart go h hh hpp htm html hxx ini ipynb java "
                  "jl js json jsx kt lua m mk mm php pl pro ps1 py qml r rb rs scss sh sql swift "
                  "toml ts tsx ui vue xml yaml yml"},
        {F::executables, "a app appimage bin class com dll dylib elf exe ko lib msi o obj pyc so "
                         "sys wasm"},
    };
    std::vector<ExtensionConnue> table;
    for (const Groupe& g : groupes) {
        const std::string_view liste(g.extensions);
        std::size_t debut = 0;
        while (debut < liste.size()) {
            const std::size_t espace = std::min(liste.find(' ', debut), liste.size());
            table.push_back({liste.substr(debut, espace - debut), g.famille});
            debut = espace + 1;
        }
    }
    std::sort(table.begin(), table.end(), [](const ExtensionConnue& a, const ExtensionConnue& b) {
        return a.extension < b.extension;
    });
    return table;
}

// `texte` in lower case into `tampon` when it is short plain ASCII; empty otherwise.
std::string_view minuscules_ascii(QStringView texte, char (&tampon)[16])
{
    if (texte.isEmpty() || texte.size() >= qsizetype(sizeof tampon))
        return {};
    for (qsizetype k = 0; k < texte.size(); ++k) {
        const char16_t c = texte[k].unicode();
        if (c >= 0x80)
            return {};
        tampon[k] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return std::string_view(tampon, std::size_t(texte.size()));
}

// "libz.so.1" and "libQt6Core.so.6.4.2": a shared library with its version after ".so".
bool bibliotheque_versionnee(QStringView nom)
{
    const qsizetype so = nom.lastIndexOf(u".so.", -1, Qt::CaseInsensitive);
    if (so <= 0)
        return false;
    for (const QChar c : nom.mid(so + 4)) {
        if (!c.isDigit() && c != u'.')
            return false;
    }
    return true;
}

} // namespace

FamilleFichier famille_fichier(QStringView nom)
{
    static const std::vector<ExtensionConnue> table = extensions_connues();
    const qsizetype point = nom.lastIndexOf(u'.');
    // A name that starts with its only dot (".bashrc") has none.
    if (point <= 0)
        return FamilleFichier::autres;
    char tampon[16];
    const std::string_view extension = minuscules_ascii(nom.mid(point + 1), tampon);
    const auto trouve = std::lower_bound(
        table.begin(), table.end(), extension,
        [](const ExtensionConnue& e, std::string_view x) { return e.extension < x; });
    if (!extension.empty() && trouve != table.end() && trouve->extension == extension)
        return trouve->famille;
    return bibliotheque_versionnee(nom) ? FamilleFichier::executables : FamilleFichier::autres;
}

QString nom_famille(FamilleFichier famille)
{
    switch (famille) {
    case FamilleFichier::images:
        return QStringLiteral("images");
    case FamilleFichier::video:
        return QStringLiteral("vidéo");
    case FamilleFichier::audio:
        return QStringLiteral("audio");
    case FamilleFichier::archives:
        return QStringLiteral("archives");
    case FamilleFichier::documents:
        return QStringLiteral("documents");
    case FamilleFichier::code:
        return QStringLiteral("code");
    case FamilleFichier::executables:
        return QStringLiteral("exécutables/bibliothèques");
    case FamilleFichier::autres:
        break;
    }
    return QStringLiteral("autres");
}
