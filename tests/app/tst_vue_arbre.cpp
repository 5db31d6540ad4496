// The tree view under the application's style sheet: an item's own background (the search's
// highlight) is painted. Changes planned by the search are applied in slices, the view laid
// out once at the end; the preparation for a first search lets everything go.

#include "app/preparer_application.h"
#include "app/vue_arbre.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

class TstVueArbre : public QObject {
    Q_OBJECT
private slots:
    void fond_des_lignes();
    void changements_par_tranches();
    void changements_abandonnes_data();
    void changements_abandonnes();
    void prechauffage_data();
    void prechauffage();
};

void TstVueArbre::fond_des_lignes()
{
    VueArbre vue;
    vue.setColumnCount(3);
    vue.resize(600, 200);
    auto* surligne = new QTreeWidgetItem(&vue, {QStringLiteral("a"), QStringLiteral("/a")});
    auto* simple = new QTreeWidgetItem(&vue, {QStringLiteral("b"), QStringLiteral("/b")});
    const QColor vert(0x2f, 0x5a, 0x40);
    for (int c = 0; c < 3; ++c)
        surligne->setBackground(c, vert);
    vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vue));

    const QImage image = vue.viewport()->grab().toImage();
    for (int c = 0; c < 3; ++c) {
        // Near the right end of each cell, away from its text.
        const QRect case_surlignee = vue.visualItemRect(surligne);
        const int x = vue.header()->sectionViewportPosition(c) + vue.header()->sectionSize(c) - 6;
        QCOMPARE(image.pixelColor(x, case_surlignee.center().y()), vert);
        const QRect case_simple = vue.visualItemRect(simple);
        QVERIFY(image.pixelColor(x, case_simple.center().y()) != vert);
    }
}

namespace {

// A shown view: one root item with `n` children, the root expanded.
struct VueEssai {
    VueArbre vue;
    QTreeWidgetItem* racine;
    explicit VueEssai(int n)
    {
        vue.setColumnCount(1);
        vue.resize(400, 300);
        racine = new QTreeWidgetItem(&vue, {QStringLiteral("racine")});
        QList<QTreeWidgetItem*> enfants;
        for (int i = 0; i < n; ++i)
            enfants << new QTreeWidgetItem({QString::number(i)});
        racine->addChildren(enfants);
        racine->setExpanded(true);
        vue.show();
    }
    int nb_caches() const
    {
        int n = 0;
        for (int i = 0; i < racine->childCount(); ++i)
            n += racine->child(i)->isHidden();
        return n;
    }
    // Plans hiding every child but the last.
    void cacher_presque_tout()
    {
        for (int i = 0; i + 1 < racine->childCount(); ++i)
            vue.prevoir(racine->child(i), VueArbre::Changement::Cacher);
    }
};

} // namespace

// More changes than a slice: the first slice at once, the rest while the event loop turns;
// meanwhile the rows keep their places, then one layout shows the result.
void TstVueArbre::changements_par_tranches()
{
    const int n = int(3 * VueArbre::TRANCHE + 5);
    VueEssai e(n);
    QVERIFY(QTest::qWaitForWindowExposed(&e.vue));
    QTreeWidgetItem* dernier = e.racine->child(n - 1);
    QTreeWidgetItem* premier = e.racine->child(0);
    const QRect avant = e.vue.visualItemRect(premier);
    const QRect dernier_avant = e.vue.visualItemRect(dernier);

    e.cacher_presque_tout();
    e.vue.appliquer_changements();
    QVERIFY(e.vue.changements_en_attente());
    QCOMPARE(e.nb_caches(), int(VueArbre::TRANCHE));
    QVERIFY(!e.vue.updatesEnabled());
    QCoreApplication::processEvents();
    QVERIFY(e.vue.changements_en_attente());
    QCOMPARE(e.vue.visualItemRect(dernier), dernier_avant);

    QTRY_VERIFY(!e.vue.changements_en_attente());
    QVERIFY(e.vue.updatesEnabled());
    QCOMPARE(e.nb_caches(), n - 1);
    // The last child now sits where the first one was.
    QTRY_COMPARE(e.vue.visualItemRect(dernier).top(), avant.top());
}

// Dropping the plan halfway (a new keystroke) or emptying the view (a new analysis) stops the
// slices and gives the view its layout and paint back; nothing touches the deleted items.
void TstVueArbre::changements_abandonnes_data()
{
    QTest::addColumn<bool>("vider");
    QTest::newRow("abandon") << false;
    QTest::newRow("vue vidée") << true;
}

void TstVueArbre::changements_abandonnes()
{
    QFETCH(bool, vider);
    const int n = int(2 * VueArbre::TRANCHE + 5);
    VueEssai e(n);
    e.cacher_presque_tout();
    e.vue.appliquer_changements();
    QVERIFY(e.vue.changements_en_attente());
    if (vider) {
        e.vue.clear();
    } else {
        e.vue.abandonner_changements();
        QCOMPARE(e.nb_caches(), int(VueArbre::TRANCHE));
    }
    QVERIFY(!e.vue.changements_en_attente());
    QVERIFY(e.vue.updatesEnabled());
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QCOMPARE(e.vue.topLevelItemCount(), vider ? 0 : 1);
}

// The preparation runs to its end, or stops when the view is emptied or a search starts; the
// view then works as before.
void TstVueArbre::prechauffage_data()
{
    QTest::addColumn<QString>("fin");
    QTest::newRow("jusqu'au bout") << "";
    QTest::newRow("vue vidée") << "vider";
    QTest::newRow("recherche") << "interrompre";
}

void TstVueArbre::prechauffage()
{
    QFETCH(QString, fin);
    const int n = 50000;
    VueEssai e(n);
    e.vue.prechauffer();
    QVERIFY(e.vue.prechauffage_en_cours());
    QCoreApplication::processEvents();
    if (fin == "vider")
        e.vue.clear();
    else if (fin == "interrompre")
        e.vue.interrompre_prechauffage();
    QTRY_VERIFY(!e.vue.prechauffage_en_cours());
    if (fin == "vider")
        return;
    e.cacher_presque_tout();
    e.vue.appliquer_changements();
    QTRY_VERIFY(!e.vue.changements_en_attente());
    QCOMPARE(e.nb_caches(), n - 1);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    preparer_application(app);
    TstVueArbre essai;
    return QTest::qExec(&essai, argc, argv);
}

#include "tst_vue_arbre.moc"
