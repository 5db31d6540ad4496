/*
 * Unit tests for the favourites list widget and its delegate. They cover the list's default
 * drag-and-drop settings, the label and drag thumbnail for each row kind, where the insertion line
 * lands for each drop position, what a click below the rows does, and how separator rows are
 * painted and sized. They also check how a stored insertion position is drawn. The derived `Liste`
 * exposes the protected insertion state and the view's drop-position values so the helpers can be
 * called directly, and the row builders use fixed heights so the rectangles (0-23, 24-35, 36-59)
 * are known before any test runs. Colours are compared with a summed-channel tolerance because
 * antialiasing and blending shift exact values.
 */
#include "favorites/constantes_favoris.h"
#include "favorites/delegue_favoris.h"
#include "favorites/liste_favoris.h"
#include "favorites/panneau_favoris.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace favoris;

namespace {

// Opens the insertion line's state to the tests.
class Liste : public ListeFavoris {
public:
    using ListeFavoris::_repere;

    // The view's drop positions, which only a derived class may name.
    static constexpr int SUR_LIGNE = OnItem;
    static constexpr int DESSUS = AboveItem;
    static constexpr int DESSOUS = BelowItem;
    static constexpr int SUR_VUE = OnViewport;
    // Takes a plain int so data rows can carry the drop position in an int column; the cast back
    // to `DropIndicatorPosition` happens only here.
    int y_insertion(QPoint point, int position) const
    {
        return _y_insertion(point, DropIndicatorPosition(position));
    }
};

// Builds a favourite row 24 pixels high with the item's default flags; unlike rows built by the
// panel, it carries no `ROLE_RANG`.
QListWidgetItem* favori(const QString& texte)
{
    auto* item = new QListWidgetItem(texte);
    item->setData(ROLE_TYPE, TYPE_FAVORI);
    item->setSizeHint(QSize(0, 24));
    return item;
}

// Thickness and colour are stored only when given, so a zero thickness or an empty colour leaves
// the role unset, which the painting test relies on to reach the default line. The flags leave out
// `ItemIsDropEnabled`, so nothing can be dropped onto a separator row.
QListWidgetItem* separateur(const QString& type, int hauteur, int epaisseur = 0,
                            const QString& couleur = {})
{
    auto* item = new QListWidgetItem;
    item->setData(ROLE_TYPE, type);
    item->setSizeHint(QSize(0, hauteur));
    if (epaisseur)
        item->setData(ROLE_EPAISSEUR, epaisseur);
    if (!couleur.isEmpty())
        item->setData(ROLE_COULEUR, couleur);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    return item;
}

// A shown list of 200 × 300 with rows of 24, 12 and 24 pixels.
void remplir(Liste& liste)
{
    liste.resize(200, 300);
    liste.addItem(favori(QStringLiteral("📁  Un")));
    liste.addItem(separateur(TYPE_ESPACE, 12));
    liste.addItem(favori(QStringLiteral("📁  Deux")));
    liste.show();
    QVERIFY(QTest::qWaitForWindowExposed(&liste));
}

// Sums the absolute red, green and blue differences and ignores alpha; for example (200,100,0)
// against (210,90,0) gives 10 + 10 + 0 = 20, within the default 40.
bool proche(QColor a, const QColor& b, int tolerance = 40)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <=
           tolerance;
}

} // namespace

class TstListeFavoris : public QObject {
    Q_OBJECT

private slots:
    void reglages();
    void libelle_data();
    void libelle();
    void vignette_data();
    void vignette();
    void vignette_dessin();
    void fin_de_liste();
    void insertion_data();
    void insertion();
    void clic_sous_les_lignes_data();
    void clic_sous_les_lignes();
    void dessin_separateurs();
    void taille_des_lignes_data();
    void taille_des_lignes();
    void trait_d_insertion_data();
    void trait_d_insertion();
};

// A bare list, with no panel around it, must already be set up for single selection and internal
// moves; an empty `repere` means no insertion line is shown.
void TstListeFavoris::reglages()
{
    ListeFavoris liste;
    QCOMPARE(liste.selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(liste.dragEnabled());
    QVERIFY(liste.acceptDrops());
    QCOMPARE(liste.dragDropMode(), QAbstractItemView::InternalMove);
    QCOMPARE(liste.defaultDropAction(), Qt::MoveAction);
    QVERIFY(liste.showDropIndicator());
    QVERIFY(qobject_cast<DelegueFavoris*>(liste.itemDelegate()));
    QVERIFY(!liste.repere());
}

void TstListeFavoris::libelle_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("libelle");

    // Favourite labels are the item text unchanged, with or without the pictograph; separators
    // have empty text and get a fixed label chosen by their type.
    QTest::newRow("favori") << TYPE_FAVORI << "📁  Photos"
                            << "📁  Photos";
    QTest::newRow("favori avec icône") << TYPE_FAVORI << "Photos"
                                       << "Photos";
    QTest::newRow("ligne") << TYPE_LIGNE << ""
                           << "— ligne —";
    QTest::newRow("espace") << TYPE_ESPACE << ""
                            << "— séparateur —";
}

void TstListeFavoris::libelle()
{
    QFETCH(QString, type);
    QFETCH(QString, texte);
    QListWidgetItem item(texte);
    item.setData(ROLE_TYPE, type);
    QTEST(ListeFavoris::_libelle(&item), "libelle");
}

void TstListeFavoris::vignette_data()
{
    QTest::addColumn<int>("largeur_vue");
    QTest::addColumn<QString>("libelle");
    QTest::addColumn<int>("attendu"); // -1: the label's advance + 26

    // Eighty W's are wider than any view used here, so the thumbnail's width is bound by the view
    // rather than by the label.
    const QString long_ = QString(80, u'W');
    // Traced width rule: a short label gives the 120 floor; a medium one gives its advance plus
    // 26; a long one stops at the 300 of the view; in a 100-pixel view the cap becomes 140, wider
    // than the view itself.
    QTest::newRow("court: au moins 120") << 300 << "— ligne —" << 120;
    QTest::newRow("moyen: le libellé") << 300 << "📁  Un nom de favori assez long" << -1;
    QTest::newRow("long: la largeur de la vue") << 300 << long_ << 300;
    QTest::newRow("vue étroite: 140") << 100 << long_ << 140;
}

void TstListeFavoris::vignette()
{
    QFETCH(int, largeur_vue);
    QFETCH(QString, libelle);
    QFETCH(int, attendu);
    ListeFavoris liste;
    liste.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    liste.setFrameShape(QFrame::NoFrame);
    liste.resize(largeur_vue, 200);
    liste.show();
    QVERIFY(QTest::qWaitForWindowExposed(&liste));
    QCOMPARE(liste.viewport()->width(), largeur_vue);
    const QFontMetrics mesure(liste.font());
    if (attendu < 0) {
        attendu = mesure.horizontalAdvance(libelle) + 26;
        // Makes sure the medium label really falls between the floor and the cap, so this row
        // exercises the middle case and not one of the bounds.
        QVERIFY(attendu > 120 && attendu < largeur_vue);
    }
    const QPixmap v = liste._vignette(libelle);
    QCOMPARE(v.width(), attendu);
    // The height does not depend on the label: it is the font height plus 12 in every row.
    QCOMPARE(v.height(), mesure.height() + 12);
}

void TstListeFavoris::vignette_dessin()
{
    ListeFavoris liste;
    // The list is never shown here, because the thumbnail is drawn into a pixmap of its own.
    const QImage v = liste._vignette(QStringLiteral("— ligne —")).toImage();
    const QColor orange(COULEUR_DROP);
    // Rounded corners: the very corner stays transparent; the frame is orange all round.
    QVERIFY(v.pixelColor(0, 0).alpha() < 40);
    // The wide tolerance of 120 lets antialiased frame pixels, partly blended with transparency,
    // still count as orange.
    QVERIFY(proche(v.pixelColor(v.width() / 2, 0), orange, 120));
    QVERIFY(proche(v.pixelColor(0, v.height() / 2), orange, 120));
    QVERIFY(proche(v.pixelColor(v.width() - 2, v.height() / 2), orange, 120));
    // Inside: the dark translucent fill, and the label in orange from 10 pixels on the left.
    const QColor fond = v.pixelColor(v.width() - 5, 4);
    QVERIFY(proche(fond, QColor(35, 35, 35), 10));
    // Alpha strictly between 200 and 255 means the fill is nearly opaque but still translucent.
    QVERIFY(fond.alpha() > 200 && fond.alpha() < 255);
    int premier = -1;
    // Scans columns from x = 3 to the right, and rows 3 to height − 4 to stay clear of the frame,
    // stopping at the first opaque orange pixel, which must belong to the label's first glyph.
    for (int x = 3; x < v.width() && premier < 0; ++x) {
        for (int y = 3; y < v.height() - 3; ++y) {
            if (proche(v.pixelColor(x, y), orange, 150) && v.pixelColor(x, y).alpha() > 200) {
                premier = x;
                break;
            }
        }
    }
    // The few extra pixels allowed beyond 10 absorb the glyph's side bearing.
    QVERIFY2(premier >= 10 && premier <= 13, qPrintable(QString::number(premier)));
}

void TstListeFavoris::fin_de_liste()
{
    Liste liste;
    // With no rows at all the end of the list is y = 2; once filled it becomes the last row's
    // bottom.
    QCOMPARE(liste._y_fin_de_liste(), 2);
    remplir(liste);
    const QRect derniere = liste.visualItemRect(liste.item(2));
    // The three rows of 24, 12 and 24 pixels start at 0, so the last bottom is 60 − 1 = 59.
    QCOMPARE(derniere.bottom(), 24 + 12 + 24 - 1);
    QCOMPARE(liste._y_fin_de_liste(), derniere.bottom());
}

void TstListeFavoris::insertion_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("attendu");

    // Rows: 0-23, 24-35, 36-59.
    QTest::newRow("au-dessus de la première") << QPoint(50, 1) << Liste::DESSUS << 0;
    // BelowItem gives the hovered row's bottom: 22 lies in 0-23, so 23; 34 lies in the gap 24-35,
    // so 35.
    QTest::newRow("sous la première") << QPoint(50, 22) << Liste::DESSOUS << 23;
    QTest::newRow("sous le séparateur") << QPoint(50, 34) << Liste::DESSOUS << 35;
    // The position chooses the edge and not the point: 58 is near the bottom of 36-59, but
    // AboveItem still gives its top, 36.
    QTest::newRow("au-dessus, même bas de ligne") << QPoint(50, 58) << Liste::DESSUS << 36;
    // OnItem picks the nearer edge by half: 40 is in the upper half of 36-59 and gives 36, while
    // 50 is in the lower half and gives 59.
    QTest::newRow("sur la ligne, moitié haute") << QPoint(50, 40) << Liste::SUR_LIGNE << 36;
    QTest::newRow("sur la ligne, moitié basse") << QPoint(50, 50) << Liste::SUR_LIGNE << 59;
    // 26 lies in the upper half of the gap 24-35, so OnViewport there gives the gap's top, 24.
    QTest::newRow("vue, moitié haute") << QPoint(50, 26) << Liste::SUR_VUE << 24;
    QTest::newRow("sous les lignes") << QPoint(50, 200) << Liste::SUR_VUE << 59;
    // Below every row, even an AboveItem position yields the list's end, 59.
    QTest::newRow("sous les lignes, position d'une ligne")
        << QPoint(50, 200) << Liste::DESSUS << 59;
}

void TstListeFavoris::insertion()
{
    QFETCH(QPoint, point);
    QFETCH(int, position);
    Liste liste;
    remplir(liste);
    QTEST(liste.y_insertion(point, position), "attendu");
}

void TstListeFavoris::clic_sous_les_lignes_data()
{
    QTest::addColumn<Qt::MouseButton>("bouton");
    QTest::addColumn<int>("courante");

    // A left click below the rows clears both the current row and the selection; a right or middle
    // click there leaves row 2 current and selected.
    QTest::newRow("gauche") << Qt::LeftButton << -1;
    QTest::newRow("droit") << Qt::RightButton << 2;
    QTest::newRow("milieu") << Qt::MiddleButton << 2;
}

void TstListeFavoris::clic_sous_les_lignes()
{
    QFETCH(Qt::MouseButton, bouton);
    QFETCH(int, courante);
    Liste liste;
    remplir(liste);
    // y = 48 lies inside row 36-59, so this first click makes row 2 current.
    QTest::mouseClick(liste.viewport(), Qt::LeftButton, {}, QPoint(50, 48));
    QCOMPARE(liste.currentRow(), 2);
    QVERIFY(liste.item(2)->isSelected());

    QTest::mouseClick(liste.viewport(), bouton, {}, QPoint(50, 200));
    QCOMPARE(liste.currentRow(), courante);
    QCOMPARE(liste.item(2)->isSelected(), courante == 2);
    QCOMPARE(liste.selectedItems().isEmpty(), courante < 0);
}

void TstListeFavoris::dessin_separateurs()
{
    // With no frame, viewport and widget coordinates match, and the style sheet's solid background
    // lets pixels be compared exactly.
    Liste liste;
    liste.resize(200, 200);
    liste.setFrameShape(QFrame::NoFrame);
    liste.setStyleSheet(QStringLiteral("QListWidget { background: #2b2b2b; }"));
    liste.addItem(separateur(TYPE_ESPACE, 20));                              // 0-19
    liste.addItem(separateur(TYPE_LIGNE, 16, 4, QStringLiteral("#ff0000"))); // 20-35
    liste.addItem(separateur(TYPE_LIGNE, 13));                               // 36-48
    liste.addItem(separateur(TYPE_ESPACE, 20));                              // 49-68
    liste.show();
    QVERIFY(QTest::qWaitForWindowExposed(&liste));
    const QColor fond(0x2b, 0x2b, 0x2b);
    const QColor rouge(Qt::red);

    const auto image = [&] { return liste.viewport()->grab().toImage(); };
    QImage img = image();
    // An unselected gap draws nothing; a line is drawn at the row's centre, 6 pixels in.
    QCOMPARE(img.pixelColor(100, 10), fond);
    // The centre of row 20-35 is (20 + 35) / 2 = 27 in integer terms.
    const int y = liste.visualItemRect(liste.item(1)).center().y();
    // The pen's square caps reach half the thickness (2 pixels) past each end.
    const int droite = liste.viewport()->width() - 1 - 6;
    QCOMPARE(img.pixelColor(100, y), rouge);
    QCOMPARE(img.pixelColor(6, y), rouge);
    QCOMPARE(img.pixelColor(droite, y), rouge);
    // x = 3 lies beyond the 2-pixel cap that starts at x = 6 and reaches x = 4, so it must show
    // the background.
    QCOMPARE(img.pixelColor(3, y), fond);
    QCOMPARE(img.pixelColor(droite + 3, y), fond);
    // Four pixels above the centre is outside a 4-pixel pen, which covers only about two pixels on
    // each side.
    QCOMPARE(img.pixelColor(100, y - 4), fond);
    // A line without thickness or colour: 1 pixel of #454545.
    const int y2 = liste.visualItemRect(liste.item(2)).center().y();
    // A line row with no thickness or colour roles set is drawn 1 pixel thick in the default
    // colour, so the pixel just below it is already background.
    QCOMPARE(img.pixelColor(100, y2), QColor(COULEUR_LIGNE_DEFAUT));
    QCOMPARE(img.pixelColor(100, y2 + 1), fond);

    // Selected: only the translucent green fill, over the whole row, under the line.
    QColor attendu = fond;
    const QColor vert = DelegueFavoris::COULEUR_SELECTION;
    // Per-channel alpha blend with integer division; for example background 43, green 0 and alpha
    // 128 give (0 + 43 × 127) / 255 = 21.
    const auto melange = [](int f, int v, int a) { return (v * a + f * (255 - a)) / 255; };
    attendu = QColor(melange(fond.red(), vert.red(), vert.alpha()),
                     melange(fond.green(), vert.green(), vert.alpha()),
                     melange(fond.blue(), vert.blue(), vert.alpha()));
    // Checks both a gap row (0) and a line row (1): each kind is tinted over its whole rectangle.
    for (int r : {0, 1}) {
        liste.setCurrentRow(r);
        img = image();
        const QRect rect = liste.visualItemRect(liste.item(r));
        // x = 2 lies inside the 6-pixel margin the line leaves empty, so the tint must span the
        // full row width.
        QVERIFY(proche(img.pixelColor(2, rect.top() + 1), attendu, 6));
        QVERIFY(proche(img.pixelColor(100, rect.bottom()), attendu, 6));
        // The tint stops at the row's bottom: the next row keeps the plain background.
        QCOMPARE(img.pixelColor(100, rect.bottom() + 1), fond);
    }
    // With row 1 selected, its red line still shows at its centre, so the line is drawn over the
    // fill.
    QCOMPARE(img.pixelColor(100, y), rouge);
}

void TstListeFavoris::taille_des_lignes_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("points"); // 0: the list's font

    QTest::newRow("pictogramme") << "📁  Projets" << 0;
    QTest::newRow("accents et guillemets") << "📁  Été « 2024 »" << 0;
    QTest::newRow("long") << "📁  " + QString(60, u'm') << 0;
    // A 20-point font set on the item itself checks that the delegate measures with the item's
    // font and not only with the option's font.
    QTest::newRow("autre police") << "📁  Projets" << 20;
    QTest::newRow("sans pictogramme") << "Projets" << 0;
    QTest::newRow("pictogramme seul") << "📁  " << 0;
}

void TstListeFavoris::taille_des_lignes()
{
    // A row's size, measured apart from its pictograph, is the size the view's own measure
    // gives for the whole text, in the panel's style.
    QFETCH(QString, texte);
    QFETCH(int, points);
    QTemporaryDir donnees;
    // Built inside a panel so the panel's style sheet, and with it the list's font, applies to the
    // measurement.
    PanneauFavoris cadre(donnees.path());
    ListeFavoris* liste = cadre.liste;
    auto* item = favori(texte);
    // Clears the fixed 24-pixel hint so the delegate has to compute the size.
    item->setData(Qt::SizeHintRole, QVariant());
    if (points) {
        QFont f = liste->font();
        f.setPointSize(points);
        item->setFont(f);
    }
    liste->addItem(item);
    cadre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cadre));
    QStyleOptionViewItem option;
    option.initFrom(liste);
    option.widget = liste;
    option.font = liste->font();
    option.decorationSize = liste->iconSize();
    const QModelIndex index = liste->model()->index(0, 0);
    // The list's delegate is compared with a plain `QStyledItemDelegate` given the same option;
    // the heights must match exactly and the widths within 1 pixel.
    const QSize rapide = liste->itemDelegate()->sizeHint(option, index);
    const QSize complete = QStyledItemDelegate().sizeHint(option, index);
    QCOMPARE(rapide.height(), complete.height());
    QVERIFY2(qAbs(rapide.width() - complete.width()) <= 1,
             qPrintable(QStringLiteral("%1 / %2").arg(rapide.width()).arg(complete.width())));
}

void TstListeFavoris::trait_d_insertion_data()
{
    QTest::addColumn<int>("repere");
    QTest::addColumn<int>("y");

    // Each row pairs a stored `repere` with the y where the line must appear; in a 200-high
    // viewport the value is clamped to [2, 198], so 0 and −15 give 2 and 5000 gives 198.
    QTest::newRow("au milieu") << 36 << 36;
    QTest::newRow("au-dessus de 2") << 0 << 2;
    QTest::newRow("négatif") << -15 << 2;
    QTest::newRow("sous la vue") << 5000 << 198;
}

void TstListeFavoris::trait_d_insertion()
{
    QFETCH(int, repere);
    QFETCH(int, y);
    Liste liste;
    liste.setFrameShape(QFrame::NoFrame);
    remplir(liste);
    // The list is shown at 300 pixels and then shrunk to 200, so clamping is checked against the
    // viewport's current height; `QTRY_COMPARE` waits for the resize to take effect.
    QCOMPARE(liste.viewport()->size(), QSize(200, 300));
    liste.resize(200, 200);
    QTRY_COMPARE(liste.viewport()->size(), QSize(200, 200));

    const QColor orange(COULEUR_DROP);
    const auto est_orange = [&](const QImage& img, int px, int py) {
        return proche(img.pixelColor(px, py), orange, 60);
    };
    // Before `_repere` is set no orange appears at y, so any orange found afterwards comes from
    // the line.
    const QImage sans = liste.viewport()->grab().toImage();
    QVERIFY(!est_orange(sans, 100, y));

    // Written directly into the exposed member; the grab that follows repaints with it.
    liste._repere = repere;
    const QImage img = liste.viewport()->grab().toImage();
    // A 2-pixel line from x = 6 to the width less 6, at y (clamped into [2, height - 2]).
    for (int x : {10, 100, 190})
        QVERIFY2(est_orange(img, x, y) && est_orange(img, x, y - 1),
                 qPrintable(QString::number(x)));
    // The line is 2 pixels thick (y − 1 and y), so y − 4 above and y + 3 below must stay clear;
    // each check runs only when that pixel lies inside the image.
    if (y - 4 >= 0)
        QVERIFY(!est_orange(img, 100, y - 4));
    if (y + 3 < 200)
        QVERIFY(!est_orange(img, 100, y + 3));
    // Round ends: discs of radius 3 on (6, y) and (width - 6, y).
    QVERIFY(est_orange(img, 4, y));
    // x = 196 is 2 pixels from the right end at 194 (width − 6), inside the radius-3 disc, while x
    // = 199 and x = 1 lie beyond their discs.
    QVERIFY(est_orange(img, 196, y));
    QVERIFY(!est_orange(img, 1, y));
    QVERIFY(!est_orange(img, 199, y));
    // Five pixels above the left end's centre is outside its radius-3 disc.
    if (y - 5 >= 0)
        QVERIFY(!est_orange(img, 6, y - 5));
}

QTEST_MAIN(TstListeFavoris)
#include "tst_liste_favoris.moc"
