/*
 * Checks the dark theme's look by rendering widgets and measuring their pixels. initTestCase
 * installs the palette and style sheet before any test, so every widget made later is styled by
 * them. The gradient title is read row by row through profil(). The action button and the focus
 * outline are compared with the same control unmarked or unfocused.
 */
#include "theme/conventions_dialogue.h"
#include "theme/feuilles_style.h"
#include "theme/palette_sombre.h"
#include "theme/titre_degrade.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The title painted alone on a transparent image.
QImage peindre(TitreDegrade& titre)
{
    QImage image(titre.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    titre.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // Converted to plain ARGB so that pixelColor gives channels not scaled by alpha.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// For each row, the most opaque pixel of that row.
QList<QColor> profil(const QImage& image)
{
    QList<QColor> lignes;
    for (int y = 0; y < image.height(); ++y) {
        // Starts fully transparent, so a row with nothing drawn keeps alpha 0; the strict
        // comparison keeps the leftmost pixel among equals.
        QColor meilleur = Qt::transparent;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > meilleur.alpha())
                meilleur = c;
        }
        lignes << meilleur;
    }
    return lignes;
}

// Pixels of `w` within a small distance of `couleur`.
int pixels_de(QWidget& w, const QColor& couleur)
{
    const QImage image = w.grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Sums the three channel gaps, ignoring alpha, and adds 1 when under 30:
            // (0x30,0xa0,0x60) against (0x2e,0x9c,0x63) gives 2+4+3 = 9 and counts.
            n += qAbs(c.red() - couleur.red()) + qAbs(c.green() - couleur.green()) +
                     qAbs(c.blue() - couleur.blue()) <
                 30;
        }
    return n;
}

QColor centre(QWidget& w)
{
    const QImage image = w.grab().toImage();
    // The middle column at row 4 lies near the top edge, to read the button's background rather
    // than its label.
    return image.pixelColor(image.width() / 2, 4);
}

} // namespace

class TstTheme : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void titre_degrade_data();
    void titre_degrade();
    void titre_vide();
    void bouton_action();
    void focus_visible_data();
    void focus_visible();
};

void TstTheme::initTestCase()
{
    apply_dark_palette(*qApp);
    qApp->setStyleSheet(STYLESHEET);
}

void TstTheme::titre_degrade_data()
{
    QTest::addColumn<int>("hauteur");
    // Height 0 keeps the size hint's height, since resize takes the larger; at 120 the text must
    // still span 10 to 20 rows.
    QTest::newRow("juste") << 0;
    QTest::newRow("haute") << 120;
}

void TstTheme::titre_degrade()
{
    QFETCH(int, hauteur);
    TitreDegrade titre(QStringLiteral("VIRLANE"));
    titre.setObjectName(QStringLiteral("titleLabel"));
    titre.ensurePolished();
    // ensurePolished applies the application's style sheet before the font is read.
    QCOMPARE(titre.font().pixelSize(), 20);
    titre.resize(titre.sizeHint().width(), std::max(hauteur, titre.sizeHint().height()));

    const QList<QColor> lignes = profil(peindre(titre));
    qsizetype haut = 0;
    // Empty rows are skipped from both ends so that haut and bas bound the drawn text: text on
    // rows 12 to 27 gives capitales 16.
    while (haut < lignes.size() && lignes[haut].alpha() == 0)
        ++haut;
    qsizetype bas = lignes.size() - 1;
    while (bas > haut && lignes[bas].alpha() == 0)
        --bas;
    const qsizetype capitales = bas - haut + 1; // capitals only: no descender below
    QVERIFY2(capitales >= 10 && capitales <= 20, qPrintable(QString::number(capitales)));

    // Top of the capitals: the bright green, opaque.
    const QColor sommet = lignes[haut + 1];
    QVERIFY2(sommet.alpha() > 200, qPrintable(sommet.name(QColor::HexArgb)));
    QVERIFY2(qAbs(sommet.green() - 0xe0) < 24 && qAbs(sommet.red() - 0x4e) < 24,
             qPrintable(sommet.name(QColor::HexArgb)));
    // A little past the middle: the accent green.
    const QColor milieu = lignes[haut + qsizetype(0.55 * capitales)];
    // With capitales 16 the middle sample is row haut + 8 (0.55 × 16 = 8.8, truncated).
    QVERIFY2(qAbs(milieu.green() - 0x9c) < 24 && milieu.alpha() > 160,
             qPrintable(milieu.name(QColor::HexArgb)));
    // At the baseline: nearly gone.
    QVERIFY2(lignes[bas].alpha() < 50, qPrintable(lignes[bas].name(QColor::HexArgb)));
    // Only the lower half is checked, each row allowed at most 8 more alpha than the one above.
    for (qsizetype y = haut + capitales / 2; y < bas; ++y)
        QVERIFY(lignes[y + 1].alpha() <= lignes[y].alpha() + 8); // fading downwards
}

void TstTheme::titre_vide()
{
    TitreDegrade titre(QString{});
    titre.setObjectName(QStringLiteral("titleLabel"));
    titre.resize(200, 40);
    const QImage image = peindre(titre);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixelColor(x, y).alpha(), 0);
}

void TstTheme::bouton_action()
{
    QPushButton ordinaire(QStringLiteral("Exporter"));
    QPushButton action(QStringLiteral("Exporter"));
    for (QPushButton* b : {&ordinaire, &action})
        b->setFixedSize(200, 40);

    // Only the object name set here tells the two otherwise identical buttons apart.
    marquer_bouton_action(&action);
    QCOMPARE(action.objectName(), NOM_BOUTON_ACTION);
    const QColor vert = centre(action);
    const QColor gris = centre(ordinaire);
    QVERIFY2(vert.green() > vert.red() + 40, qPrintable(vert.name()));
    QVERIFY2(qAbs(gris.green() - gris.red()) < 8, qPrintable(gris.name()));

    // Disabled, the action button looks exactly like any disabled button.
    ordinaire.setEnabled(false);
    action.setEnabled(false);
    QCOMPARE(action.grab().toImage(), ordinaire.grab().toImage());

    // The look follows the name at once.
    action.setEnabled(true);
    marquer_bouton_action(&action, false);
    QVERIFY(action.objectName().isEmpty());
    // The same name change reverts the colour with no repolish call in the test.
    QCOMPARE(centre(action), gris);
}

void TstTheme::focus_visible_data()
{
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QColor>("couleur"); // of the focus outline
    // The ordinary button and the check box share one outline colour; the action button gets a
    // brighter one.
    QTest::newRow("bouton") << "bouton" << QColor(0x2e, 0x9c, 0x63);
    QTest::newRow("bouton d'action") << "action" << QColor(0x4e, 0xe0, 0x8a);
    QTest::newRow("case à cocher") << "case" << QColor(0x2e, 0x9c, 0x63);
}

void TstTheme::focus_visible()
{
    QFETCH(QString, genre);
    QFETCH(QColor, couleur);
    // The keyboard focus shows on the control itself, not only through the window's state.
    QWidget fenetre;
    auto* disposition = new QVBoxLayout(&fenetre);
    QWidget* controle = nullptr;
    if (genre == u"case") {
        controle = new QCheckBox(QStringLiteral("  Inclure les fichiers"));
    } else {
        auto* b = new QPushButton(QStringLiteral("Choisir un dossier"));
        if (genre == u"action")
            marquer_bouton_action(b);
        controle = b;
    }
    auto* autre = new QPushButton(QStringLiteral("Autre"));
    disposition->addWidget(controle);
    disposition->addWidget(autre);
    fenetre.show();
    fenetre.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fenetre));

    // A baseline first: pixels already of the outline colour on the unfocused control are
    // subtracted out.
    autre->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(autre->hasFocus());
    const int sans = pixels_de(*controle, couleur);
    controle->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(controle->hasFocus());
    // With a font height of 16, focus must add at least 32 matching pixels.
    const int avec = pixels_de(*controle, couleur);
    // At least a line around the text's height on either side.
    QVERIFY2(avec >= sans + 2 * controle->fontMetrics().height(),
             qPrintable(QStringLiteral("%1 -> %2").arg(sans).arg(avec)));
}

QTEST_MAIN(TstTheme)
#include "tst_theme.moc"
