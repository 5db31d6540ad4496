#include "app/peinture_carte.h"

#include "analysis/tailles.h"
#include "theme/couleurs_theme.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <array>
#include <vector>

namespace {

// The three shades a file's tile is painted with: its body, its lit top and left edges, and
// the dark line along its right and bottom edges that parts it from its neighbours.
struct TeintesFamille {
    QColor corps;
    QColor clair;
    QColor ombre;
};

const std::array<TeintesFamille, NB_FAMILLES>& teintes_familles()
{
    static const std::array<TeintesFamille, NB_FAMILLES> teintes = [] {
        std::array<TeintesFamille, NB_FAMILLES> t;
        for (int f = 0; f < NB_FAMILLES; ++f) {
            const QColor c = couleur_famille(FamilleFichier(f));
            t[std::size_t(f)] = {c, c.lighter(122), c.darker(175)};
        }
        return t;
    }();
    return teintes;
}

// The legend's entries: a colour (or the remainders' hatching) and its name.
struct EntreeLegende {
    QColor couleur;
    bool hachure;
    QString texte;
};

const QString TEXTE_RESTE = QStringLiteral("trop petits, regroupés");

void peindre_reste(QPainter& p, const QRect& r)
{
    static const QColor fond(CARTE_RESTE);
    static const QBrush hachure(QColor(CARTE_RESTE_HACHURE), Qt::BDiagPattern);
    p.fillRect(r, fond);
    if (r.width() >= 4 && r.height() >= 4)
        p.fillRect(r.adjusted(1, 1, -1, -1), hachure);
}

// The legend's lines: entries side by side, on as many lines as the width asks for, each line
// as high as the text and a little room. An entry wider than a whole line has its text elided.
constexpr int COTE_LEGENDE = 10;   // the colour's square
constexpr int MARGE_LEGENDE = 8;   // before the first entry of a line
constexpr int ECART_LEGENDE = 16;  // between two entries
constexpr int ECART_CARRE = 6;     // between the square and its text

int hauteur_ligne_legende(const QFontMetrics& mesures)
{
    return mesures.height() + 4;
}

int hauteur_legende(const QFontMetrics& mesures, int lignes)
{
    return lignes * hauteur_ligne_legende(mesures) + 4;
}

// Where each entry goes: its line (from 0) and its left edge; its text, elided if need be.
struct PlaceLegende {
    int ligne;
    int x;
    QString texte;
};

std::vector<PlaceLegende> placer_legende(const QFontMetrics& mesures, int largeur,
                                         const std::vector<EntreeLegende>& entrees)
{
    std::vector<PlaceLegende> places;
    const int droite = largeur - 4;
    const int debut = MARGE_LEGENDE;
    const int place_texte = std::max(0, droite - debut - COTE_LEGENDE - ECART_CARRE);
    int ligne = 0;
    int x = debut;
    for (const EntreeLegende& e : entrees) {
        QString texte = e.texte;
        if (mesures.horizontalAdvance(texte) > place_texte)
            texte = mesures.elidedText(texte, Qt::ElideRight, place_texte);
        const int fin = x + COTE_LEGENDE + ECART_CARRE + mesures.horizontalAdvance(texte);
        if (fin > droite && x > debut) {
            ++ligne;
            x = debut;
        }
        places.push_back({ligne, x, texte});
        x += COTE_LEGENDE + ECART_CARRE + mesures.horizontalAdvance(texte) + ECART_LEGENDE;
    }
    return places;
}

int nb_lignes_legende(const QFontMetrics& mesures, int largeur,
                      const std::vector<EntreeLegende>& entrees)
{
    const std::vector<PlaceLegende> places = placer_legende(mesures, largeur, entrees);
    return places.empty() ? 1 : places.back().ligne + 1;
}

// At most a third of the map's height goes to its legend, and always one line.
int lignes_legende_max(const QFontMetrics& mesures, int hauteur)
{
    return std::max(1, (hauteur / 3 - 4) / hauteur_ligne_legende(mesures));
}

// Paints the legend in `bande`, its lines from the top; what `lignes` cannot hold is left out,
// the last line then ending in "…".
void peindre_legende(QPainter& p, const QRect& bande, int lignes,
                     const std::vector<EntreeLegende>& entrees)
{
    p.fillRect(bande, QColor(COULEUR_FOND));
    const QFontMetrics mesures = p.fontMetrics();
    const int hauteur_ligne = hauteur_ligne_legende(mesures);
    const int cote = std::min(COTE_LEGENDE, hauteur_ligne - 4);
    p.setPen(QColor(COULEUR_TEXTE_SECONDAIRE));
    const std::vector<PlaceLegende> places = placer_legende(mesures, bande.width(), entrees);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const PlaceLegende& place = places[i];
        const QRect ligne(bande.left(), bande.top() + 2 + place.ligne * hauteur_ligne,
                          bande.width(), hauteur_ligne);
        if (place.ligne >= lignes) {
            // The entries that do not fit: "…" after the last one shown.
            const PlaceLegende& avant = places[i - 1];
            const int x = avant.x + cote + ECART_CARRE + mesures.horizontalAdvance(avant.texte) + 4;
            p.drawText(QRect(x, bande.top() + 2 + avant.ligne * hauteur_ligne,
                             bande.right() - x, hauteur_ligne),
                       Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("…"));
            break;
        }
        const EntreeLegende& e = entrees[i];
        const QRect carre(bande.left() + place.x, ligne.center().y() - cote / 2, cote, cote);
        if (e.hachure)
            peindre_reste(p, carre);
        else
            p.fillRect(carre, e.couleur);
        p.drawText(QRect(carre.right() + ECART_CARRE, ligne.top(),
                         mesures.horizontalAdvance(place.texte) + 2, ligne.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, place.texte);
    }
}

// What the map laid out shows: the families of its files, full folders, remainders.
std::vector<EntreeLegende> entrees_legende(const CarteArbre& carte, const IndexArbre& index)
{
    std::array<bool, NB_FAMILLES> familles{};
    bool dossier_plein = false;
    bool reste = false;
    for (const TuileCarte& t : carte.tuiles()) {
        switch (t.genre) {
        case GenreTuile::dossier:
            dossier_plein =
                dossier_plein || (t.nb == 0 && !t.rect.adjusted(1, 1, -1, -1).isEmpty());
            break;
        case GenreTuile::fichier:
            familles[std::size_t(famille_fichier(index.noeud(t.id)->name))] = true;
            break;
        case GenreTuile::reste:
            reste = true;
            break;
        }
    }
    std::vector<EntreeLegende> entrees;
    for (int f = 0; f < NB_FAMILLES; ++f)
        if (familles[std::size_t(f)])
            entrees.push_back(
                {couleur_famille(FamilleFichier(f)), false, nom_famille(FamilleFichier(f))});
    if (dossier_plein)
        entrees.push_back({QColor(CARTE_DOSSIER), false, QStringLiteral("dossiers")});
    if (reste)
        entrees.push_back({QColor(), true, TEXTE_RESTE});
    return entrees;
}

} // namespace

QColor couleur_famille(FamilleFichier famille)
{
    static const QColor couleurs[NB_FAMILLES] = {QColor(CARTE_IMAGES),      QColor(CARTE_VIDEO),
                                                 QColor(CARTE_AUDIO),       QColor(CARTE_ARCHIVES),
                                                 QColor(CARTE_DOCUMENTS),   QColor(CARTE_CODE),
                                                 QColor(CARTE_EXECUTABLES), QColor(CARTE_AUTRES)};
    return couleurs[int(famille)];
}

ImageCarte peindre_carte(const DemandeCarte& d, const std::atomic<bool>* abandon)
{
    const auto abandonne = [abandon] {
        return abandon && abandon->load(std::memory_order_relaxed);
    };
    ImageCarte r;
    if (!d.index || d.taille.isEmpty())
        return r;
    const QFontMetrics mesures(d.police);
    const int hauteur_texte = mesures.height();
    r.options.hauteur_titre = hauteur_texte + 2;
    r.options.taille_racine = d.taille_racine;
    // The legend names what the map shows, which is known once it is laid out: laid out again
    // when its legend needs more lines than one. A smaller map holds no more than the first one,
    // bar remainders, which are counted in.
    const int lignes_max = lignes_legende_max(mesures, d.taille.height());
    const auto zone_pour = [&](int lignes) {
        return QRect(0, 0, d.taille.width(),
                     std::max(0, d.taille.height() - hauteur_legende(mesures, lignes)));
    };
    int lignes = 1;
    QRect zone = zone_pour(lignes);
    r.carte.disposer(*d.index, d.racine, zone, r.options, abandon);
    if (abandonne())
        return {};
    std::vector<EntreeLegende> entrees = entrees_legende(r.carte, *d.index);
    if (nb_lignes_legende(mesures, d.taille.width(), entrees) > 1 && lignes_max > 1) {
        if (std::none_of(entrees.begin(), entrees.end(),
                         [](const EntreeLegende& e) { return e.hachure; }))
            entrees.push_back({QColor(), true, TEXTE_RESTE});
        lignes = std::min(lignes_max, nb_lignes_legende(mesures, d.taille.width(), entrees));
        zone = zone_pour(lignes);
        r.carte.disposer(*d.index, d.racine, zone, r.options, abandon);
        if (abandonne())
            return {};
        entrees = entrees_legende(r.carte, *d.index);
    }

    QImage image(QSize(qCeil(d.taille.width() * d.ratio), qCeil(d.taille.height() * d.ratio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(d.ratio);
    image.fill(QColor(COULEUR_SURFACE));
    QPainter p(&image);
    p.setFont(d.police);

    static const QColor cadre(CARTE_CADRE), titre(CARTE_TITRE), fond(CARTE_FOND_DOSSIER),
        plein(CARTE_DOSSIER), texte_titre(COULEUR_TEXTE_DOUX), texte_fichier(COULEUR_TEXTE_VIF);
    const std::array<TeintesFamille, NB_FAMILLES>& teintes = teintes_familles();
    const std::vector<TuileCarte>& tuiles = r.carte.tuiles();
    for (std::size_t k = 0; k < tuiles.size(); ++k) {
        if ((k & 4095) == 0 && abandonne())
            return {};
        const TuileCarte& t = tuiles[k];
        switch (t.genre) {
        case GenreTuile::dossier: {
            p.fillRect(t.rect, cadre);
            QRect dedans = t.rect.adjusted(1, 1, -1, -1);
            if (dedans.isEmpty())
                break;
            if (t.titre) {
                const QRect bande(dedans.left(), dedans.top(), dedans.width(),
                                  r.options.hauteur_titre);
                p.fillRect(bande, titre);
                // The root's strip leaves room at its right end for the way up.
                const int droite = k == 0 ? bande.height() + 6 : 4;
                const QRect place = bande.adjusted(4, 0, -droite, 0);
                QString texte;
                if (k == 0) {
                    texte = mesures.elidedText(d.titre_racine, Qt::ElideMiddle, place.width());
                } else {
                    // The name and size, or as much of the name as fits.
                    const Node& n = *d.index->noeud(t.id);
                    texte = n.name + QStringLiteral(" — ") + format_taille(n.size);
                    if (mesures.horizontalAdvance(texte) > place.width())
                        texte = mesures.elidedText(n.name, Qt::ElideRight, place.width());
                }
                p.setPen(texte_titre);
                p.drawText(place, Qt::AlignLeft | Qt::AlignVCenter, texte);
                dedans.setTop(bande.bottom() + 1);
            }
            if (t.nb > 0) {
                p.fillRect(dedans, fond);
            } else {
                p.fillRect(dedans, plein);
            }
            break;
        }
        case GenreTuile::fichier: {
            const QString& nom = d.index->noeud(t.id)->name;
            const FamilleFichier famille = famille_fichier(nom);
            const TeintesFamille& c = teintes[std::size_t(famille)];
            const QRect& e = t.rect;
            if (e.width() < 3 || e.height() < 3) {
                p.fillRect(e, c.corps);
                break;
            }
            p.fillRect(e, c.ombre);
            // The few large tiles are shaded from top to bottom; the many small ones are flat.
            if (e.width() >= 24 && e.height() >= 24) {
                QLinearGradient degrade(e.topLeft(), e.bottomLeft());
                degrade.setColorAt(0, c.clair);
                degrade.setColorAt(1, c.corps.darker(115));
                p.fillRect(e.adjusted(0, 0, -1, -1), degrade);
            } else {
                p.fillRect(e.adjusted(0, 0, -1, -1), c.corps);
            }
            if (e.width() >= 8 && e.height() >= 8) {
                p.fillRect(QRect(e.left(), e.top(), e.width() - 1, 1), c.clair);
                p.fillRect(QRect(e.left(), e.top(), 1, e.height() - 1), c.clair);
            }
            if (e.width() >= 48 && e.height() >= hauteur_texte + 6) {
                const QRect place = e.adjusted(4, 2, -4, -2);
                p.setPen(texte_fichier);
                p.drawText(place, Qt::AlignLeft | Qt::AlignTop,
                           mesures.elidedText(nom, Qt::ElideMiddle, place.width()));
            }
            break;
        }
        case GenreTuile::reste:
            peindre_reste(p, t.rect);
            break;
        }
    }

    peindre_legende(
        p, QRect(0, zone.bottom() + 1, d.taille.width(), d.taille.height() - zone.height()),
        lignes, entrees);
    p.end();
    r.image = std::move(image);
    return r;
}
