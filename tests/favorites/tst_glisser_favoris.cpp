#include "favorites/constantes_favoris.h"
#include "favorites/fichier_favoris.h"
#include "favorites/liste_favoris.h"
#include "favorites/panneau_favoris.h"
#include "support/fichiers_essai.h"

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

using namespace favoris;

namespace {

// Counts the view's own drop indicators painted.
class StyleSonde : public QProxyStyle {
public:
    mutable int indicateurs = 0;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_IndicatorItemViewItemDrop)
            ++indicateurs;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

// Tells whether ordre_modifie comes while the drop is still being handled.
class ListeSondee : public ListeFavoris {
public:
    bool dans_le_depot = false;

protected:
    void dropEvent(QDropEvent* event) override
    {
        dans_le_depot = true;
        ListeFavoris::dropEvent(event);
        dans_le_depot = false;
    }
};

// Drags with real mouse events: a press on `depart`, two moves that start the drag, then the
// moves to `etapes` (after each one `pendant` runs, from inside the drag's own event loop) and
// the release at the last one. `vue` receives the press; the steps are given in the
// coordinates of `cible` (the widget under the cursor at that step).
struct Etape {
    QWidget* cible;
    QPoint point;
};
bool glisser(QWidget* vue, QPoint depart, const QList<Etape>& etapes,
             const std::function<void(int)>& pendant = {})
{
    bool demarre = false;
    QTest::mousePress(vue, Qt::LeftButton, {}, depart);
    QTimer::singleShot(0, vue, [&] {
        demarre = vue->window()->findChild<QDrag*>() != nullptr;
        for (int i = 0; i < etapes.size(); ++i) {
            QTest::mouseMove(etapes[i].cible, etapes[i].point);
            QCoreApplication::processEvents();
            if (pendant)
                pendant(i);
        }
        QTest::mouseRelease(etapes.back().cible, Qt::LeftButton, {}, etapes.back().point);
    });
    QTest::mouseMove(vue, depart + QPoint(0, 2));
    QTest::mouseMove(vue, depart + QPoint(0, QApplication::startDragDistance() + 2));
    QCoreApplication::processEvents();
    return demarre;
}

QListWidgetItem* ligne(const QString& texte, int rang, int hauteur = 24)
{
    auto* item = new QListWidgetItem(texte);
    item->setData(ROLE_TYPE, texte.isEmpty() ? TYPE_ESPACE : TYPE_FAVORI);
    item->setData(ROLE_RANG, rang);
    item->setSizeHint(QSize(0, hauteur));
    item->setFlags((item->flags() | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
    return item;
}

} // namespace

class TstGlisserFavoris : public QObject {
    Q_OBJECT
    QWidget _fenetre;
    ListeSondee* _liste = nullptr;
    QListWidget* _autre = nullptr; // another list in the same window
    StyleSonde* _style = nullptr;

    QPoint centre(int r) const { return _liste->visualItemRect(_liste->item(r)).center(); }

private slots:
    void initTestCase();
    void init();
    void pendant_le_glisser();
    void depot_sur_place_et_ailleurs();
    void glisser_venu_d_ailleurs();
    void panneau_reordonne();
    void panneau_depot_sur_place();
};

void TstGlisserFavoris::initTestCase()
{
    auto* disposition = new QVBoxLayout(&_fenetre);
    _liste = new ListeSondee;
    _liste->setFixedSize(220, 300);
    _style = new StyleSonde;
    _liste->setStyle(_style);
    disposition->addWidget(_liste);
    _autre = new QListWidget;
    _autre->setFixedSize(220, 80);
    _autre->setDragEnabled(true);
    _autre->addItem(QStringLiteral("Étranger"));
    disposition->addWidget(_autre);
    _fenetre.move(0, 0);
    _fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&_fenetre));
}

void TstGlisserFavoris::init()
{
    _liste->clear();
    _liste->addItem(ligne(QStringLiteral("📁  Un"), 0));    // 0-23
    _liste->addItem(ligne(QString(), 1, 12));              // 24-35
    _liste->addItem(ligne(QStringLiteral("📁  Deux"), 2));  // 36-59
    _liste->addItem(ligne(QStringLiteral("📁  Trois"), 3)); // 60-83
    QCOMPARE(_liste->visualItemRect(_liste->item(3)).bottom(), 83);
}

void TstGlisserFavoris::pendant_le_glisser()
{
    QSignalSpy ordre(_liste, &ListeFavoris::ordre_modifie);
    bool emis_dans_le_depot = false;
    connect(_liste, &ListeFavoris::ordre_modifie, this,
            [&] { emis_dans_le_depot = emis_dans_le_depot || _liste->dans_le_depot; });

    QList<std::optional<int>> reperes;
    QList<int> indicateurs;
    QSize vignette;
    QPoint point_chaud;
    Qt::CursorShape curseur = Qt::ArrowCursor;
    const QList<Etape> etapes{
        {_liste->viewport(), QPoint(60, 200)}, // below the rows: bottom of the last one
        {_liste->viewport(), QPoint(60, 1)},   // top of the first row: its top edge (drawn at 2)
        {_liste->viewport(), centre(2)},       // over the dragged row itself: no line
        {_liste->viewport(), centre(3) + QPoint(0, -3)}, // upper half of "Trois": its top
        {_autre->viewport(), QPoint(40, 40)},            // left the list: no line
        {_liste->viewport(), QPoint(60, 22)},            // back, then dropped under "Un"
    };
    QVERIFY(glisser(_liste->viewport(), centre(2), etapes, [&](int) {
        reperes << _liste->repere();
        _style->indicateurs = 0;
        _liste->viewport()->repaint();
        indicateurs << _style->indicateurs;
        if (const QDrag* d = _liste->findChild<QDrag*>()) {
            vignette = d->pixmap().size();
            point_chaud = d->hotSpot();
        }
        curseur = _liste->cursor().shape();
    }));

    QCOMPARE(reperes, (QList<std::optional<int>>{83, 0, std::nullopt, 60, std::nullopt, 23}));
    QCOMPARE(indicateurs, (QList<int>{0, 0, 0, 0, 0, 0}));
    QVERIFY(_liste->showDropIndicator());
    QCOMPARE(curseur, Qt::ClosedHandCursor);
    QVERIFY(vignette.width() >= 120);
    QCOMPARE(vignette.height(), QFontMetrics(_liste->font()).height() + 12);
    QCOMPARE(point_chaud, QPoint(16, vignette.height() / 2));

    // Dropped: "Deux" now after "Un", no line left, the cursor back, one ordre_modifie
    // announced after the drop was handled.
    QStringList textes;
    for (int r = 0; r < _liste->count(); ++r)
        textes << _liste->item(r)->text();
    QCOMPARE(textes, (QStringList{"📁  Un", "📁  Deux", "", "📁  Trois"}));
    QVERIFY(!_liste->repere());
    QVERIFY(!_liste->testAttribute(Qt::WA_SetCursor));
    QTRY_COMPARE(ordre.count(), 1);
    QVERIFY(!emis_dans_le_depot);
}

void TstGlisserFavoris::depot_sur_place_et_ailleurs()
{
    QSignalSpy ordre(_liste, &ListeFavoris::ordre_modifie);
    // "Deux" dropped just above "Trois": where it was. The drop still announces an order.
    QVERIFY(glisser(_liste->viewport(), centre(2), {{_liste->viewport(), QPoint(60, 61)}}));
    QTRY_COMPARE(ordre.count(), 1);
    QCOMPARE(_liste->count(), 4);
    QCOMPARE(_liste->item(2)->text(), QStringLiteral("📁  Deux"));

    // Dropped outside the list: nothing moves, no line stays, no order announced.
    QVERIFY(glisser(_liste->viewport(), centre(0),
                    {{_liste->viewport(), QPoint(60, 70)}, {_autre->viewport(), QPoint(40, 40)}}));
    QVERIFY(!_liste->repere());
    QCOMPARE(_liste->item(0)->text(), QStringLiteral("📁  Un"));
    QCOMPARE(_liste->count(), 4);
    QTest::qWait(0);
    QCOMPARE(ordre.count(), 1);
}

void TstGlisserFavoris::glisser_venu_d_ailleurs()
{
    QSignalSpy ordre(_liste, &ListeFavoris::ordre_modifie);
    QList<std::optional<int>> reperes;
    QVERIFY(glisser(_autre->viewport(), _autre->visualItemRect(_autre->item(0)).center(),
                    {{_liste->viewport(), QPoint(60, 30)}, {_liste->viewport(), QPoint(60, 200)}},
                    [&](int) { reperes << _liste->repere(); }));
    QCOMPARE(reperes, (QList<std::optional<int>>{std::nullopt, std::nullopt}));
    QCOMPARE(_liste->count(), 4);
    QTest::qWait(0);
    QCOMPARE(ordre.count(), 0);
}

void TstGlisserFavoris::panneau_reordonne()
{
    QTemporaryDir donnees;
    const QString fichier = donnees.filePath(FICHIER_FAVORIS);
    QFile f(fichier);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"(["/un", {"type": "ligne"}, "/deux", "/trois"])");
    f.close();

    PanneauFavoris panneau(donnees.path());
    panneau.move(300, 0);
    panneau.resize(220, 400);
    panneau.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panneau));
    ListeFavoris* l = panneau.liste;
    for (int r = 0; r < l->count(); ++r)
        l->item(r)->setData(Qt::UserRole + 50, true);
    QSignalSpy ordre(&panneau, &PanneauFavoris::ordre_modifie);

    // "un" dragged below the rows: last.
    const QPoint depart = l->visualItemRect(l->item(0)).center();
    QVERIFY(glisser(l->viewport(), depart,
                    {{l->viewport(), QPoint(60, l->viewport()->height() - 10)}}));
    QTRY_COMPARE(ordre.count(), 1);
    QStringList noms;
    for (const Entree& e : panneau.entrees())
        noms << (type_entree(e) == TYPE_FAVORI ? e.nom : e.type);
    QCOMPARE(noms, (QStringList{"ligne", "deux", "trois", "un"}));
    QCOMPARE(lire_octets(fichier), texte_json(favoris_a_enregistrer(panneau.entrees()), false));
    // The rows were moved, not rebuilt, and renumbered; the moved row stays current.
    for (int r = 0; r < l->count(); ++r) {
        QVERIFY(l->item(r)->data(Qt::UserRole + 50).toBool());
        QCOMPARE(l->item(r)->data(ROLE_RANG).toInt(), r);
    }
    QCOMPARE(l->currentItem()->text(), QStringLiteral("📁  un"));
}

void TstGlisserFavoris::panneau_depot_sur_place()
{
    QTemporaryDir donnees;
    const QString fichier = donnees.filePath(FICHIER_FAVORIS);
    const QByteArray contenu = R"(["/un", {"type": "espace"}, "/deux"])";
    QFile f(fichier);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenu);
    f.close();

    PanneauFavoris panneau(donnees.path());
    panneau.move(300, 0);
    panneau.resize(220, 400);
    panneau.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panneau));
    ListeFavoris* l = panneau.liste;
    QSignalSpy ordre_liste(l, &ListeFavoris::ordre_modifie);
    QSignalSpy ordre(&panneau, &PanneauFavoris::ordre_modifie);

    // The gap dropped on the upper edge of "deux": where it already was.
    const QRect deux = l->visualItemRect(l->item(2));
    QVERIFY(glisser(l->viewport(), l->visualItemRect(l->item(1)).center(),
                    {{l->viewport(), QPoint(60, deux.top() + 1)}}));
    QTRY_COMPARE(ordre_liste.count(), 1);
    QCOMPARE(l->count(), 3);
    QCOMPARE(ordre.count(), 0);
    QCOMPARE(lire_octets(fichier), contenu);
}

QTEST_MAIN(TstGlisserFavoris)
#include "tst_glisser_favoris.moc"
