// The tree view under the application's style sheet: an item's own background (the search's
// highlight) is painted.

#include "preparer_application.h"
#include "vue_arbre.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

class TstVueArbre : public QObject {
    Q_OBJECT
private slots:
    void fond_des_lignes();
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

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    preparer_application(app);
    TstVueArbre essai;
    return QTest::qExec(&essai, argc, argv);
}

#include "tst_vue_arbre.moc"
