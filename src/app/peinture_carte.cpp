#include "app/peinture_carte.h"

#include "analysis/tailles.h"
#include "theme/couleurs_theme.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QtMath>
#include <array>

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

void peindre_reste(QPainter& p, const QRect& r)
{
    static const QColor fond(CARTE_RESTE);
    static const QBrush hachure(QColor(CARTE_RESTE_HACHURE), Qt::BDiagPattern);
    p.fillRect(r, fond);
    if (r.width() >= 4 && r.height() >= 4)
        p.fillRect(r.adjusted(1, 1, -1, -1), hachure);
}

void peindre_legende(QPainter& p, const QRect& bande, const std::vector<EntreeLegende>& entrees)
{
    p.fillRect(bande, QColor(COULEUR_FOND));
    const QFontMetrics mesures = p.fontMetrics();
    const int cote = std::min(10, bande.height() - 4);
    int x = bande.left() + 8;
    p.setPen(QColor(COULEUR_TEXTE_SECONDAIRE));
    for (const EntreeLegende& e : entrees) {
        const int largeur = mesures.horizontalAdvance(e.texte);
        if (x + cote + 5 + largeur > bande.right() - 4)
            break;
        const QRect carre(x, bande.center().y() - cote / 2, cote, cote);
        if (e.hachure)
            peindre_reste(p, carre);
        else
            p.fillRect(carre, e.couleur);
        p.drawText(QRect(carre.right() + 6, bande.top(), largeur + 2, bande.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, e.texte);
        x = carre.right() + 6 + largeur + 16;
    }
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

int hauteur_legende_carte(const QFont& police)
{
    return QFontMetrics(police).height() + 8;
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
    const QRect zone(0, 0, d.taille.width(),
                     std::max(0, d.taille.height() - hauteur_legende_carte(d.police)));
    r.carte.disposer(*d.index, d.racine, zone, r.options, abandon);
    if (abandonne())
        return {};

    QImage image(QSize(qCeil(d.taille.width() * d.ratio), qCeil(d.taille.height() * d.ratio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(d.ratio);
    image.fill(QColor(COULEUR_SURFACE));
    QPainter p(&image);
    p.setFont(d.police);

    static const QColor cadre(CARTE_CADRE), titre(CARTE_TITRE), fond(CARTE_FOND_DOSSIER),
        plein(CARTE_DOSSIER), texte_titre(COULEUR_TEXTE_DOUX), texte_fichier(COULEUR_TEXTE_VIF);
    const std::array<TeintesFamille, NB_FAMILLES>& teintes = teintes_familles();
    std::array<bool, NB_FAMILLES> familles{};
    bool dossier_plein = false;
    bool reste = false;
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
                dossier_plein = true;
            }
            break;
        }
        case GenreTuile::fichier: {
            const QString& nom = d.index->noeud(t.id)->name;
            const FamilleFichier famille = famille_fichier(nom);
            familles[std::size_t(famille)] = true;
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
        entrees.push_back({plein, false, QStringLiteral("dossiers")});
    if (reste)
        entrees.push_back({QColor(), true, QStringLiteral("trop petits, regroupés")});
    peindre_legende(
        p, QRect(0, zone.bottom() + 1, d.taille.width(), d.taille.height() - zone.height()),
        entrees);
    p.end();
    r.image = std::move(image);
    return r;
}
