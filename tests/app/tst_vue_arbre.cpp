// The tree view and its model: the rows a search leaves, row by row, against the rules the
// search follows (worked out here the plain way); expanding and collapsing from the mouse and
// the keyboard; the current row across a search; a chain of folders 100,000 deep; the
// highlight and the indentation as painted under the application's style sheet.

#include "analysis/scan_report.h"
#include "app/delegue_arbre.h"
#include "app/preparer_application.h"
#include "app/vue_arbre.h"
#include "common/noms_natifs.h"

#include <QApplication>
#include <QHeaderView>
#include <QHoverEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

using Id = ModeleArbre::Id;

Node dossier(const QString& nom, QList<Node> enfants = {})
{
    Node n;
    n.name = nom;
    n.children = std::move(enfants);
    return n;
}

Node fichier(const QString& nom)
{
    Node n;
    n.name = nom;
    n.is_file = true;
    return n;
}

// A chain of `profondeur` folders "n0/n1/…", the last one holding the file "fond.txt".
QList<Node> chaine(int profondeur)
{
    Node bas = dossier(QStringLiteral("n%1").arg(profondeur - 1), {fichier(u"fond.txt"_qs)});
    for (int i = profondeur - 2; i >= 0; --i)
        bas = dossier(QStringLiteral("n%1").arg(i), {std::move(bas)});
    return {std::move(bas)};
}

// /r:
//   Été/ (Straße.txt, ÉTÉ.md, été.md)
//   ΟΔΟΣ/ (οδος, ΣΟΦΟΣ.txt)
//   Kelvin/ (\u212Aelvin.txt, kilo)
//   x\xFF/ (a name that is not UTF-8, in its visible form)
//   vide/
//   chaine: n0/n1/…/n7/fond.txt
//   Readme.MD, readme.md
QList<Node> arbre_essai()
{
    QList<Node> c = chaine(8);
    return {dossier(u"Été"_qs, {fichier(u"Straße.txt"_qs), fichier(u"ÉTÉ.md"_qs),
                                 fichier(u"été.md"_qs)}),
            dossier(u"ΟΔΟΣ"_qs, {dossier(u"οδος"_qs), fichier(u"ΣΟΦΟΣ.txt"_qs)}),
            dossier(u"Kelvin"_qs, {fichier(u"\u212Aelvin.txt"_qs), fichier(u"kilo"_qs)}),
            dossier(nom_visible("x\xFF"), {fichier(u"dedans"_qs)}),
            dossier(u"vide"_qs),
            c.front(),
            fichier(u"Readme.MD"_qs),
            fichier(u"readme.md"_qs)};
}

// What the view should show for `requete` (empty: no search), worked out node by node from
// the rules: a node is kept when its name in lower case holds the query in lower case, or
// when it has a kept child; a kept node's kept children show under it, the search expanding
// every node with a kept child; without a search the tree shows expanded to depth 1. One line
// per row: two spaces per level, column 0, "*" when highlighted. `trouves` receives the
// number of nodes that match.
QStringList attendu(const QString& racine, const QList<Node>& arbre, const QString& requete,
                    qsizetype* trouves = nullptr)
{
    const QString q = requete.trimmed().toLower();
    struct N {
        const Node* node; // null: the root
        int niveau;
        bool garde = false;
        bool correspond = false;
        std::vector<int> enfants;
    };
    std::vector<N> noeuds{{nullptr, 0, false, false, {}}};
    for (std::size_t i = 0; i < noeuds.size(); ++i) {
        const QList<Node>& e = noeuds[i].node ? noeuds[i].node->children : arbre;
        for (const Node& n : e) {
            noeuds[i].enfants.push_back(int(noeuds.size()));
            noeuds.push_back({&n, noeuds[i].niveau + 1, false, false, {}});
        }
    }
    const QString nom_racine = racine.section(u'/', -1);
    for (std::size_t i = noeuds.size(); i-- > 0;) {
        N& n = noeuds[i];
        const QString nom = n.node ? n.node->name : nom_racine;
        n.correspond = !q.isEmpty() && nom.toLower().contains(q);
        n.garde = q.isEmpty() || n.correspond;
        if (trouves && n.correspond)
            ++*trouves;
        for (const int e : n.enfants)
            n.garde = n.garde || noeuds[std::size_t(e)].garde;
    }
    QStringList lignes;
    std::vector<int> pile{0};
    while (!pile.empty()) {
        const N& n = noeuds[std::size_t(pile.back())];
        pile.pop_back();
        QString texte;
        if (!n.node)
            texte = QStringLiteral("🏠  ") + nom_racine;
        else
            texte = (n.node->is_file               ? QStringLiteral("📄  ")
                     : n.node->children.isEmpty() ? QStringLiteral("📂  ")
                                                  : QStringLiteral("📁  ")) +
                    n.node->name;
        lignes << QString(n.niveau * 2, u' ') + texte + (n.correspond ? "*" : "");
        bool enfant_garde = false;
        for (const int e : n.enfants)
            enfant_garde = enfant_garde || (q.isEmpty() || noeuds[std::size_t(e)].garde);
        const bool deplie = q.isEmpty() ? n.niveau <= 1 : enfant_garde;
        if (!deplie)
            continue;
        for (auto e = n.enfants.rbegin(); e != n.enfants.rend(); ++e) {
            if (noeuds[std::size_t(*e)].garde)
                pile.push_back(*e);
        }
    }
    return lignes;
}

QStringList lignes(const ModeleArbre& modele)
{
    QStringList l;
    for (int r = 0; r < modele.rowCount(); ++r) {
        const QModelIndex i = modele.index(r, 0);
        const bool surligne = i.data(Qt::BackgroundRole).isValid();
        l << QString(modele.niveau(r) * 2, u' ') + i.data().toString() + (surligne ? "*" : "");
    }
    return l;
}

// A view of `arbre` under /r, shown.
struct VueEssai {
    QList<Node> arbre;
    ScanReport rapport;
    VueArbre vue;
    ModeleArbre& modele;
    explicit VueEssai(QList<Node> a)
        : arbre(std::move(a))
        , modele(*vue.modele())
    {
        vue.resize(600, 400);
        modele.afficher(u"/r"_qs, arbre, rapport);
    }
    int ligne(const QString& texte) const
    {
        for (int r = 0; r < modele.rowCount(); ++r) {
            if (modele.index(r, 0).data(Qt::UserRole).toString() == texte)
                return r;
        }
        return -1;
    }
};

// What the tests reach of the view and its delegate.
class VueOuverte : public VueArbre {
public:
    using VueArbre::initViewItemOption;
};
class DelegueOuvert : public DelegueArbre {
public:
    using DelegueArbre::DelegueArbre;
    using QStyledItemDelegate::initStyleOption;
};

} // namespace

class TstVueArbre : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void recherche_data();
    void recherche();
    void deplier_data();
    void deplier();
    void courant_garde();
    void chaine_profonde();
    void fond_et_retrait();
    void retrait_d_une_piece_data();
    void retrait_d_une_piece();
    void infobulle_des_tailles_data();
    void infobulle_des_tailles();
    void pictogrammes_data();
    void pictogrammes();
    void tri_data();
    void tri();
    void tri_par_l_entete();
    void part_du_parent();
    void reveler_data();
    void reveler();
};

void TstVueArbre::initTestCase()
{
    preparer_application(*qApp);
}

void TstVueArbre::recherche_data()
{
    QTest::addColumn<QStringList>("frappes"); // typed one after the other; the last one counts
    QTest::addColumn<int>("trouves");
    const auto ligne = [](const char* nom, QStringList frappes, int trouves) {
        QTest::newRow(nom) << frappes << trouves;
    };
    ligne("sans recherche", {u""_qs}, 0);
    // Case twins, both ways.
    ligne("jumeaux de casse", {u"README"_qs}, 2);
    ligne("accents, majuscules", {u"été"_qs}, 3);
    ligne("accent non replié", {u"ete"_qs}, 0);
    // Unicode's lower case of Σ is σ wherever it stands: a final ς matches only itself.
    ligne("sigma", {u"οδοσ"_qs}, 1);
    ligne("sigma final", {u"οδος"_qs}, 1);
    ligne("sigma majuscule", {u"ΣΟΦ"_qs}, 1);
    // The Kelvin sign's lower case is the letter k.
    ligne("signe kelvin", {u"k"_qs}, 3);
    ligne("ß sans repli", {u"ss"_qs}, 0);
    ligne("nom non UTF-8", {u"\\XFF"_qs}, 1);
    ligne("au fond de la chaîne", {u"fond"_qs}, 1);
    ligne("toute la chaîne", {u"n"_qs}, 12);
    ligne("racine", {u"r"_qs}, 4);
    ligne("aucune", {u"zzz"_qs}, 0);
    ligne("espaces", {u"  kilo  "_qs}, 1);
    // Refined (only the previous matches are checked again), widened, emptied, taken up.
    ligne("affinée", {u"e"_qs, u"ét"_qs, u"été.md"_qs}, 2);
    ligne("affinée au milieu", {u"adm"_qs, u"eadme"_qs}, 2);
    ligne("élargie", {u"fond.txt"_qs, u"f"_qs}, 2);
    ligne("effacée", {u"kilo"_qs, u""_qs}, 0);
    ligne("effacée puis reprise", {u"kilo"_qs, u""_qs, u"xt"_qs}, 4);
    ligne("rien puis quelque chose", {u"zzz"_qs, u"zzzé"_qs, u"é"_qs}, 3);
}

void TstVueArbre::recherche()
{
    QFETCH(QStringList, frappes);
    QFETCH(int, trouves);

    VueEssai e(arbre_essai());
    qsizetype n = 0;
    for (const QString& f : frappes)
        n = e.modele.filtrer(f.trimmed().toLower());
    qsizetype selon_les_regles = 0;
    QCOMPARE(lignes(e.modele), attendu(u"/r"_qs, e.arbre, frappes.last(), &selon_les_regles));
    QCOMPARE(n, selon_les_regles);
    QCOMPARE(n, qsizetype(trouves));
}

void TstVueArbre::deplier_data()
{
    QTest::addColumn<QString>("ligne"); // the row's bare name
    QTest::addColumn<QString>("geste");
    QTest::addColumn<QStringList>("apres");

    const QString racine = u"🏠  r"_qs;
    const QStringList profondeur_1 = attendu(u"/r"_qs, arbre_essai(), QString());
    QTest::newRow("- sur Été") << u"Été"_qs << u"-"_qs
                               << QStringList(profondeur_1.mid(0, 2) + profondeur_1.mid(5));
    QTest::newRow("gauche sur Été") << u"Été"_qs << u"gauche"_qs
                                    << QStringList(profondeur_1.mid(0, 2) + profondeur_1.mid(5));
    QTest::newRow("double clic sur Été")
        << u"Été"_qs << u"double"_qs << QStringList(profondeur_1.mid(0, 2) + profondeur_1.mid(5));
    QTest::newRow("clic dans le retrait de Été")
        << u"Été"_qs << u"retrait"_qs << QStringList(profondeur_1.mid(0, 2) + profondeur_1.mid(5));
    // οδος is empty: nothing to expand.
    QTest::newRow("+ sur un dossier vide") << u"οδος"_qs << u"+"_qs << profondeur_1;
    QTest::newRow("droite sur un fichier") << u"kilo"_qs << u"droite"_qs << profondeur_1;
    QStringList n1 = profondeur_1;
    const int i_n1 = int(n1.indexOf(u"    📁  n1"_qs));
    QVERIFY(i_n1 > 0);
    n1.insert(i_n1 + 1, u"      📁  n2"_qs);
    QTest::newRow("+ sur n1") << u"n1"_qs << u"+"_qs << n1;
    QTest::newRow("droite sur n1") << u"n1"_qs << u"droite"_qs << n1;
    QTest::newRow("clic dans le retrait de n1") << u"n1"_qs << u"retrait"_qs << n1;
    QStringList branche = profondeur_1.mid(0, i_n1 + 1);
    for (int i = 2; i < 8; ++i)
        branche << QString((i + 1) * 2, u' ') + QStringLiteral("📁  n%1").arg(i);
    branche << QString(18, u' ') + u"📄  fond.txt"_qs;
    branche += profondeur_1.mid(i_n1 + 1);
    QTest::newRow("* sur n1") << u"n1"_qs << u"*"_qs << branche;
    QTest::newRow("* sur n1, - puis +") << u"n1"_qs << u"* - +"_qs << branche;
}

void TstVueArbre::deplier()
{
    QFETCH(QString, ligne);
    QFETCH(QString, geste);
    QFETCH(QStringList, apres);

    VueEssai e(arbre_essai());
    e.vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.vue));
    for (const QString& g : geste.split(u' ')) {
        const int r = e.ligne(ligne);
        QVERIFY(r >= 0);
        const QModelIndex index = e.modele.index(r, 0);
        e.vue.setCurrentIndex(index);
        const QRect rect = e.vue.visualRect(index);
        if (g == u"double") {
            QTest::mouseDClick(e.vue.viewport(), Qt::LeftButton, {}, rect.center());
        } else if (g == u"retrait") {
            const QPoint zone(e.vue.retrait(r) - e.vue.indentation() / 2, rect.center().y());
            QTest::mouseClick(e.vue.viewport(), Qt::LeftButton, {}, zone);
        } else {
            const Qt::Key touche = g == u"+"        ? Qt::Key_Plus
                                   : g == u"-"      ? Qt::Key_Minus
                                   : g == u"*"      ? Qt::Key_Asterisk
                                   : g == u"gauche" ? Qt::Key_Left
                                                    : Qt::Key_Right;
            QTest::keyClick(&e.vue, touche);
        }
    }
    QCOMPARE(lignes(e.modele), apres);
    // The row stays the current one.
    QCOMPARE(e.vue.currentIndex().data(Qt::UserRole).toString(), ligne);
}

// Left goes to the parent once a row is collapsed, Right to the first child once expanded;
// the current row, hidden by a search and shown again when it is cleared, is current and
// selected again.
void TstVueArbre::courant_garde()
{
    VueEssai e(arbre_essai());
    e.vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.vue));
    e.vue.setFocus();
    e.vue.setCurrentIndex(e.modele.index(e.ligne(u"kilo"_qs), 0));
    QTest::keyClick(&e.vue, Qt::Key_Left);
    QCOMPARE(e.vue.currentIndex().data(Qt::UserRole).toString(), u"Kelvin"_qs);
    QTest::keyClick(&e.vue, Qt::Key_Right);
    QCOMPARE(e.vue.currentIndex().data(Qt::UserRole).toString(), u"\u212Aelvin.txt"_qs);
    QTest::keyClick(&e.vue, Qt::Key_Down);
    QCOMPARE(e.vue.currentIndex().data(Qt::UserRole).toString(), u"kilo"_qs);
    QVERIFY(e.vue.selectionModel()->isSelected(e.vue.currentIndex()));

    e.modele.filtrer(u"fond"_qs);
    QVERIFY(!e.vue.currentIndex().isValid());
    e.modele.filtrer(u"ki"_qs);
    QCOMPARE(e.vue.currentIndex().data(Qt::UserRole).toString(), u"kilo"_qs);
    e.modele.filtrer(u"zzz"_qs);
    e.modele.filtrer(QString());
    QCOMPARE(e.vue.currentIndex().data(Qt::UserRole).toString(), u"kilo"_qs);
    QVERIFY(e.vue.selectionModel()->isSelected(e.vue.currentIndex()));
    QCOMPARE(e.vue.selectionModel()->selectedRows().size(), 1);
}

// A chain 100,000 folders deep is shown, searched, expanded, collapsed and let go without a
// call per level anywhere (its exports have tests of their own).
void TstVueArbre::chaine_profonde()
{
    constexpr int PROFONDEUR = 100'000;
    VueEssai e(chaine(PROFONDEUR));
    e.vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.vue));
    QCOMPARE(e.modele.rowCount(), 3);

    QCOMPARE(e.modele.filtrer(u"fond.txt"_qs), qsizetype(1));
    QCOMPARE(e.modele.rowCount(), PROFONDEUR + 2);
    e.vue.scrollToBottom();
    QCoreApplication::processEvents();
    const int derniere = e.modele.rowCount() - 1;
    QCOMPARE(e.modele.niveau(derniere), PROFONDEUR + 1);
    QVERIFY(e.modele.chemin(derniere).endsWith(u"/n99999/fond.txt"_qs));
    QVERIFY(e.vue.visualRect(e.modele.index(derniere, 0)).isValid());

    e.modele.filtrer(QString());
    QCOMPARE(e.modele.rowCount(), 3);
    e.modele.deplier_branche(0);
    QCOMPARE(e.modele.rowCount(), PROFONDEUR + 2);
    e.modele.deplier(1, false);
    QCOMPARE(e.modele.rowCount(), 2);
    // The file at the bottom, revealed from there: its 100,000 ancestors expanded.
    const Id fond = Id(e.modele.index_arbre().taille() - 1);
    QCOMPARE(e.modele.reveler(fond), PROFONDEUR + 1);
    QCOMPARE(e.modele.rowCount(), PROFONDEUR + 2);

    e.modele.vider();
    QCOMPARE(e.modele.rowCount(), 0);
}

// Under the application's style sheet the search's highlight is painted in the three columns,
// and each level is indented by one step.
void TstVueArbre::fond_et_retrait()
{
    VueEssai e(arbre_essai());
    e.vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.vue));
    e.modele.filtrer(u"kilo"_qs);
    const int surligne = e.ligne(u"kilo"_qs);
    const int simple = e.ligne(u"Kelvin"_qs);
    QVERIFY(surligne > 0 && simple > 0);
    QCoreApplication::processEvents();

    const QImage image = e.vue.viewport()->grab().toImage();
    const QColor vert(0x2f, 0x5a, 0x40);
    for (int c = 0; c < 3; ++c) {
        // Near the right end of each cell, away from its text.
        const int x = e.vue.header()->sectionViewportPosition(c) + e.vue.header()->sectionSize(c) - 6;
        QCOMPARE(image.pixelColor(x, e.vue.visualRect(e.modele.index(surligne, 0)).center().y()),
                 vert);
        QVERIFY(image.pixelColor(x, e.vue.visualRect(e.modele.index(simple, 0)).center().y()) !=
                vert);
    }
    QCOMPARE(e.vue.retrait(0), e.vue.indentation());
    QCOMPARE(e.vue.retrait(surligne), 3 * e.vue.indentation());
}

// A selected or hovered row's panel covers its indentation in one piece: no line at each step
// (each step painted alone would bring the item's right border).
void TstVueArbre::retrait_d_une_piece_data()
{
    QTest::addColumn<bool>("survolee"); // else selected
    QTest::newRow("choisie") << false;
    QTest::newRow("survolée") << true;
}

void TstVueArbre::retrait_d_une_piece()
{
    QFETCH(bool, survolee);
    VueEssai e(arbre_essai());
    e.vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.vue));
    e.modele.deplier(e.ligne(u"Kelvin"_qs), true);
    const int r = e.ligne(u"kilo"_qs);
    QVERIFY(r > 0);
    QCOMPARE(e.modele.niveau(r), 2);
    const QRect rang = e.vue.visualRect(e.modele.index(r, 0));
    if (survolee) {
        QHoverEvent survol(QEvent::HoverMove, rang.center(),
                           e.vue.viewport()->mapToGlobal(rang.center()), QPointF(-1, -1));
        QCoreApplication::sendEvent(e.vue.viewport(), &survol);
        QCOMPARE(e.vue.ligne_survolee(), r);
    } else {
        e.vue.selectRow(r);
    }
    QCoreApplication::processEvents();

    const QImage image = e.vue.viewport()->grab().toImage();
    const int y = rang.center().y();
    const QColor panneau = image.pixelColor(rang.left() + 1, y);
    // The highlight, not the view's background.
    const int y_racine = e.vue.visualRect(e.modele.index(0, 0)).center().y();
    QVERIFY(panneau != image.pixelColor(rang.left() + 1, y_racine));
    for (int x = rang.left(); x < rang.left() + e.vue.retrait(r); ++x)
        QVERIFY2(image.pixelColor(x, y) == panneau,
                 qPrintable(QStringLiteral("x = %1 : %2 ≠ %3")
                                .arg(x)
                                .arg(image.pixelColor(x, y).name(), panneau.name())));
}

// The size column's header says which sizes the tree carries.
void TstVueArbre::infobulle_des_tailles_data()
{
    QTest::addColumn<bool>("tailles");
    QTest::addColumn<bool>("disque");
    QTest::addColumn<QString>("infobulle");
    QTest::newRow("apparentes") << true << false << ModeleArbre::TEXTE_TAILLES_APPARENTES;
    QTest::newRow("sur le disque") << true << true << ModeleArbre::TEXTE_TAILLES_DISQUE;
    QTest::newRow("sans tailles") << false << false << QString();
}

void TstVueArbre::infobulle_des_tailles()
{
    QFETCH(bool, tailles);
    QFETCH(bool, disque);
    QFETCH(QString, infobulle);
    const QList<Node> arbre = arbre_essai();
    ScanReport rapport;
    rapport.avec_tailles = tailles;
    rapport.taille_disque = disque;
    ModeleArbre modele;
    modele.afficher(u"/r"_qs, arbre, rapport);
    QCOMPARE(modele.headerData(ModeleArbre::COLONNE_TAILLE, Qt::Horizontal, Qt::ToolTipRole)
                 .toString(),
             infobulle);
    QVERIFY(!modele.headerData(ModeleArbre::COLONNE_NOM, Qt::Horizontal, Qt::ToolTipRole)
                 .isValid());
    // A new tree says its own.
    rapport.taille_disque = !disque;
    modele.afficher(u"/r"_qs, arbre, rapport);
    if (tailles)
        QVERIFY(modele.headerData(ModeleArbre::COLONNE_TAILLE, Qt::Horizontal, Qt::ToolTipRole)
                    .toString() != infobulle);
    modele.vider();
    QVERIFY(!modele.headerData(ModeleArbre::COLONNE_TAILLE, Qt::Horizontal, Qt::ToolTipRole)
                 .isValid());
}

// Column 0's pictograph comes from an image the delegate draws once: the cell comes out as the
// style draws it, pixel for pixel, in every state, in the root's font, and cut short.
void TstVueArbre::pictogrammes_data()
{
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<int>("etat");
    QTest::addColumn<int>("largeur");
    const QList<std::pair<const char*, int>> etats = {
        {"simple", 0}, {"choisie", int(QStyle::State_Selected)},
        {"survolée", int(QStyle::State_MouseOver)}};
    for (const char* ligne : {"r", "Été", "kilo", "vide"}) {
        for (const auto& [nom, etat] : etats) {
            for (const int largeur : {300, 60}) {
                QTest::addRow("%s, %s, %d", ligne, nom, largeur)
                    << QString::fromUtf8(ligne) << etat << largeur;
            }
        }
    }
}

void TstVueArbre::pictogrammes()
{
    QFETCH(QString, ligne);
    QFETCH(int, etat);
    QFETCH(int, largeur);

    const QList<Node> arbre = arbre_essai();
    VueOuverte vue;
    vue.resize(600, 400);
    vue.modele()->afficher(u"/r"_qs, arbre, ScanReport());
    vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    int r = 0;
    while (r < vue.modele()->rowCount() &&
           vue.modele()->index(r, 0).data(Qt::UserRole).toString() != ligne)
        ++r;
    QVERIFY(r < vue.modele()->rowCount());
    DelegueOuvert delegue(&vue);
    QStyleOptionViewItem option;
    vue.initViewItemOption(&option);
    delegue.initStyleOption(&option, vue.modele()->index(r, 0));
    option.rect = QRect(0, 0, largeur, vue.rowHeight(r));
    option.state |= QStyle::State(etat);

    const auto dessin = [&](const std::function<void(QPainter*)>& peindre) {
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0x23, 0x23, 0x23));
        QPainter peintre(&image);
        peindre(&peintre);
        return image;
    };
    const QImage style = dessin([&](QPainter* p) {
        vue.style()->drawControl(QStyle::CE_ItemViewItem, &option, p, &vue);
    });
    const QImage delegue_image = dessin([&](QPainter* p) { delegue.peindre_contenu(p, option); });
    int differences = 0;
    for (int y = 0; y < style.height(); ++y)
        for (int x = 0; x < style.width(); ++x)
            differences += style.pixel(x, y) != delegue_image.pixel(x, y);
    QCOMPARE(differences, 0);
}

namespace {

// /r: folders A, b, C and files x, Y.txt, z.txt, as the scan lists them, with sizes, file
// counts and dates; Y.txt and C each hold something.
QList<Node> arbre_chiffre()
{
    const auto n = [](const QString& nom, bool fichier, qint64 taille, qint64 nb, qint64 date) {
        Node x;
        x.name = nom;
        x.is_file = fichier;
        x.size = taille;
        x.nb_files = nb;
        x.mtime = date;
        x.has_sizes = true;
        return x;
    };
    Node c = n(u"C"_qs, false, 30, 5, 200);
    c.children << n(u"dedans"_qs, true, 30, 0, 200);
    return {n(u"A"_qs, false, 10, 2, 300), n(u"b"_qs, false, 30, 1, 100), c,
            n(u"x"_qs, true, 0, 0, 0),     n(u"Y.txt"_qs, true, 50, 0, 400),
            n(u"z.txt"_qs, true, 5, 0, 50)};
}

// The names of the root's children as the rows show them.
QStringList enfants_montres(const ModeleArbre& modele)
{
    QStringList noms;
    for (int r = 0; r < modele.rowCount(); ++r) {
        if (modele.niveau(r) == 1)
            noms << modele.index(r, 0).data(Qt::UserRole).toString();
    }
    return noms;
}

} // namespace

// Every level in the order of a column; folders stay before files by name and by count, mix
// with them by size and by date; equal figures keep the scan's order; no sort (a column below
// 0) is the scan's order.
void TstVueArbre::tri_data()
{
    QTest::addColumn<int>("colonne");
    QTest::addColumn<int>("sens");
    QTest::addColumn<QStringList>("ordre");
    const int asc = Qt::AscendingOrder, desc = Qt::DescendingOrder;
    const QStringList scan = {"A", "b", "C", "x", "Y.txt", "z.txt"};
    QTest::newRow("aucun") << -1 << asc << scan;
    QTest::newRow("nom") << 0 << asc << scan;
    QTest::newRow("chemin") << 1 << asc << scan;
    QTest::newRow("nom inversé") << 0 << desc << QStringList{"C", "b", "A", "z.txt", "Y.txt", "x"};
    QTest::newRow("taille, égalité") << 2 << desc << QStringList{"Y.txt", "b", "C", "A", "z.txt", "x"};
    QTest::newRow("taille croissante") << 2 << asc << QStringList{"x", "z.txt", "A", "b", "C", "Y.txt"};
    QTest::newRow("date") << 3 << desc << QStringList{"Y.txt", "A", "C", "b", "z.txt", "x"};
    QTest::newRow("fichiers, tous égaux") << 4 << desc << QStringList{"C", "A", "b", "x", "Y.txt", "z.txt"};
}

void TstVueArbre::tri()
{
    QFETCH(int, colonne);
    QFETCH(int, sens);
    QFETCH(QStringList, ordre);
    VueEssai e(arbre_chiffre());
    e.modele.sort(colonne, Qt::SortOrder(sens));
    QCOMPARE(enfants_montres(e.modele), ordre);
    // Expanded, C shows its child right below it; the search keeps the order.
    e.modele.deplier(e.ligne(u"C"_qs), true);
    QCOMPARE(e.modele.index(e.ligne(u"C"_qs) + 1, 0).data(Qt::UserRole).toString(), u"dedans"_qs);
    e.modele.filtrer(u"t"_qs);
    QStringList attendus;
    for (const QString& n : ordre)
        if (n.contains(u't', Qt::CaseInsensitive))
            attendus << n;
    QCOMPARE(enfants_montres(e.modele), attendus);
    e.modele.filtrer(QString());
    // A new tree keeps the order chosen.
    e.modele.afficher(u"/r"_qs, e.arbre, e.rapport);
    QCOMPARE(enfants_montres(e.modele), ordre);
}

// Clicks on a header: largest first, then smallest first, then the scan's order again.
void TstVueArbre::tri_par_l_entete()
{
    VueEssai e(arbre_chiffre());
    e.vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.vue));
    QHeaderView* entete = e.vue.header();
    const QPoint taille(entete->sectionViewportPosition(2) + 10, entete->height() / 2);
    const QStringList etapes[] = {{"Y.txt", "b", "C", "A", "z.txt", "x"},
                                  {"x", "z.txt", "A", "b", "C", "Y.txt"},
                                  {"A", "b", "C", "x", "Y.txt", "z.txt"}};
    for (const QStringList& attendu : etapes) {
        QTest::mouseClick(entete->viewport(), Qt::LeftButton, {}, taille);
        QCOMPARE(enfants_montres(e.modele), attendu);
    }
    QCOMPARE(entete->sortIndicatorSection(), -1);
}

// A size's share of its parent folder: the bar's length and its tooltip.
void TstVueArbre::part_du_parent()
{
    VueEssai e(arbre_chiffre());
    e.rapport.avec_tailles = true;
    e.rapport.taille_totale = 125;
    e.modele.afficher(u"/r"_qs, e.arbre, e.rapport);
    const QModelIndex b = e.modele.index(e.ligne(u"b"_qs), 2);
    QCOMPARE(b.data(ModeleArbre::RolePart).toDouble(), 30.0 / 125.0);
    QCOMPARE(b.data(Qt::ToolTipRole).toString(), u"24,0 % du dossier parent"_qs);
    e.modele.deplier(e.ligne(u"C"_qs), true);
    const QModelIndex dedans = e.modele.index(e.ligne(u"dedans"_qs), 2);
    QCOMPARE(dedans.data(ModeleArbre::RolePart).toDouble(), 1.0);
    // No share for the root, nor without sizes.
    QVERIFY(!e.modele.index(0, 2).data(ModeleArbre::RolePart).isValid());
    e.rapport.avec_tailles = false;
    e.modele.afficher(u"/r"_qs, e.arbre, e.rapport);
    QVERIFY(!e.modele.index(e.ligne(u"b"_qs), 2).data(ModeleArbre::RolePart).isValid());
}

// A node's row, its collapsed ancestors expanded in one replacement of rows, whatever the order
// of the levels; none for a node the search leaves out.
void TstVueArbre::reveler_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("replie"); // a folder collapsed first ("" none)
    QTest::addColumn<QString>("requete");
    QTest::addColumn<int>("tri"); // a column sorted by, descending (-1 none)
    QTest::addColumn<bool>("montre");
    QTest::newRow("déjà montré") << u"Kelvin"_qs << QString() << "" << -1 << true;
    QTest::newRow("huit niveaux plus bas") << u"fond.txt"_qs << QString() << "" << -1 << true;
    QTest::newRow("dossier replié") << u"ÉTÉ.md"_qs << u"Été"_qs << QString() << -1 << true;
    QTest::newRow("racine repliée") << u"n3"_qs << u"r"_qs << QString() << -1 << true;
    QTest::newRow("racine") << u"r"_qs << u"r"_qs << QString() << -1 << true;
    QTest::newRow("trié") << u"fond.txt"_qs << QString() << "" << 0 << true;
    QTest::newRow("gardé par la recherche") << u"kilo"_qs << QString() << "ki" << -1 << true;
    QTest::newRow("replié pendant la recherche")
        << u"kilo"_qs << u"Kelvin"_qs << "ki" << -1 << true;
    QTest::newRow("laissé par la recherche") << u"kilo"_qs << QString() << "fond" << -1 << false;
}

void TstVueArbre::reveler()
{
    QFETCH(QString, nom);
    QFETCH(QString, replie);
    QFETCH(QString, requete);
    QFETCH(int, tri);
    QFETCH(bool, montre);
    VueEssai e(arbre_essai());
    if (tri >= 0)
        e.modele.sort(tri, Qt::DescendingOrder);
    if (!requete.isEmpty())
        e.modele.filtrer(requete);
    if (!replie.isEmpty())
        e.modele.deplier(e.ligne(replie), false);
    const IndexArbre& index = e.modele.index_arbre();
    Id id = 0;
    while (e.modele.donnee(id, 0, Qt::UserRole).toString() != nom)
        ++id;
    std::vector<Id> avant;
    for (int r = 0; r < e.modele.rowCount(); ++r)
        avant.push_back(e.modele.id(r));

    QSignalSpy insertions(&e.modele, &QAbstractItemModel::rowsInserted);
    QSignalSpy remises(&e.modele, &QAbstractItemModel::modelReset);
    QSignalSpy dispositions(&e.modele, &QAbstractItemModel::layoutChanged);
    const int ligne = e.modele.reveler(id);
    if (!montre) {
        QCOMPARE(ligne, -1);
        QCOMPARE(insertions.count(), 0);
        return;
    }
    QVERIFY(ligne >= 0);
    QCOMPARE(e.modele.id(ligne), id);
    for (Id a = id; a != IndexArbre::RACINE;) {
        a = index.parent(a);
        QVERIFY(e.modele.deplie_id(a));
    }
    QVERIFY(insertions.count() <= 1);
    QCOMPARE(remises.count() + dispositions.count(), 0);
    // Every row is its node's, under its parent's row; what showed still does.
    for (int r = 1; r < e.modele.rowCount(); ++r)
        QCOMPARE(e.modele.id(e.modele.ligne_parent(r)), index.parent(e.modele.id(r)));
    for (const Id a : avant)
        QVERIFY(e.modele.ligne_de(a) >= 0);
}

QTEST_MAIN(TstVueArbre)
#include "tst_vue_arbre.moc"
