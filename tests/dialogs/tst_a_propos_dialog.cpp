/*
 * Qt Test suite for the about dialog and its helpers. It checks that `_to_qcolor` accepts each
 * colour form and rejects malformed ones, and that `AProposDialog` builds its title, labels,
 * colours and layout from a `ParametresAPropos`. It also checks that the logo is decoded from
 * base64 or left out, that `GradientTitleLabel` paints its gradient by row, and that
 * `show_apropos` runs the dialog modally. Helpers in the anonymous namespace build one fixed
 * parameter set, encode images as base64 PNG, read the main layout as tokens and render the title
 * alone.
 */
#include "dialogs/a_propos_dialog.h"
#include "support/attente_modale.h"

#include <QBuffer>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QTest>

// Registering `CouleurParam` as a metatype is what lets `QTest` data columns carry it.
Q_DECLARE_METATYPE(CouleurParam)

namespace {

// Fixed values shared by every test; expected strings such as "Au sujet de Produit" and "© 2031
// Zoé Martin" follow from them.
ParametresAPropos parametres()
{
    return {.titre = u"TITRE"_qs,
            .auteur = u"Zoé Martin"_qs,
            .version = u"2.5"_qs,
            .annee = u"2031"_qs,
            .nom = u"Produit"_qs};
}

// Encodes an image as PNG into memory, then as base64 text, the form that `logo_b64` takes.
QString png_b64(const QImage& image)
{
    QByteArray png;
    QBuffer tampon(&png);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// The dialog's main column, top to bottom: a widget's kind or a space's height.
QStringList colonne(const AProposDialog& d)
{
    QStringList l;
    QLayout* disposition = d.layout();
    for (int i = 0; i < disposition->count(); ++i) {
        QLayoutItem* item = disposition->itemAt(i);
        // Spacers are tested first because a spacer item has no widget. The logo is found with
        // `indexOf` inside a nested layout rather than as a direct widget, and "?" marks any other
        // item so the comparison fails visibly.
        if (QSpacerItem* espace = item->spacerItem())
            l << QString::number(espace->sizeHint().height());
        else if (item->widget() == d.titre)
            l << u"titre"_qs;
        else if (item->widget() == d.lbl_auteur)
            l << u"auteur"_qs;
        else if (item->widget() == d.separateur)
            l << u"séparateur"_qs;
        else if (item->widget() == d.lbl_copyright)
            l << u"©"_qs;
        else if (item->layout() && item->layout()->indexOf(d.lbl_logo) >= 0)
            l << u"logo"_qs;
        else
            l << u"?"_qs;
    }
    return l;
}

// The title painted alone on a transparent image.
QImage peindre(GradientTitleLabel& titre)
{
    // The fixed 600×80 size keeps the row thresholds used in `degrade` meaningful.
    titre.resize(600, 80);
    QImage image(titre.size(), QImage::Format_ARGB32);
    // A transparent start means any pixel the title does not paint keeps alpha 0, so only text
    // pixels are counted.
    image.fill(Qt::transparent);
    // Only `DrawChildren` is passed, leaving out `DrawWindowBackground`, so no widget background
    // covers the transparent image.
    titre.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

} // namespace

class TstAProposDialog : public QObject {
    Q_OBJECT
private slots:
    void couleurs_data();
    void couleurs();
    void valeurs();
    void logo_data();
    void logo();
    void degrade();
    void show_apropos_modal();
};

void TstAProposDialog::couleurs_data()
{
    // Each row gives one input form and the colour expected from it; an invalid `QColor` means the
    // input must be rejected.
    QTest::addColumn<CouleurParam>("param");
    QTest::addColumn<QColor>("attendu");
    QTest::newRow("QColor") << CouleurParam(QColor(1, 2, 3, 4)) << QColor(1, 2, 3, 4);
    QTest::newRow("trois nombres") << CouleurParam(QList<int>{46, 156, 99}) << QColor(46, 156, 99);
    QTest::newRow("quatre nombres")
        << CouleurParam(QList<int>{46, 156, 99, 0}) << QColor(46, 156, 99, 0);
    QTest::newRow("texte #rrggbb") << CouleurParam(u"#4ee08a"_qs) << QColor(0x4e, 0xe0, 0x8a);
    QTest::newRow("nom de couleur") << CouleurParam(u"red"_qs) << QColor(255, 0, 0);
    // Two or five numbers, a component above 255 or below 0, and unknown text all yield an invalid
    // colour.
    QTest::newRow("deux nombres") << CouleurParam(QList<int>{1, 2}) << QColor();
    QTest::newRow("cinq nombres") << CouleurParam(QList<int>{1, 2, 3, 4, 5}) << QColor();
    QTest::newRow("hors bornes") << CouleurParam(QList<int>{256, 0, 0}) << QColor();
    QTest::newRow("négatif") << CouleurParam(QList<int>{0, -1, 0}) << QColor();
    QTest::newRow("texte inconnu") << CouleurParam(u"pas une couleur"_qs) << QColor();
}

void TstAProposDialog::couleurs()
{
    QFETCH(CouleurParam, param);
    QFETCH(QColor, attendu);
    const QColor c = _to_qcolor(param);
    // Validity is compared first, and `rgba` only when a colour is expected, so a rejected input
    // just has to produce some invalid colour.
    QCOMPARE(c.isValid(), attendu.isValid());
    if (attendu.isValid())
        QCOMPARE(c.rgba(), attendu.rgba());
}

void TstAProposDialog::valeurs()
{
    ParametresAPropos p = parametres();
    p.grad_haut = QList<int>{10, 20, 30};
    p.grad_milieu = u"#405060"_qs;
    p.grad_bas = QColor(70, 80, 90, 0);
    p.fond = QList<int>{0x11, 0x22, 0x33, 0x44}; // the alpha is dropped
    p.bordure = QColor(0x45, 0x45, 0x45, 10);
    AProposDialog d(nullptr, p);
    QCOMPARE(d.windowTitle(), u"Au sujet de Produit"_qs);
    QCOMPARE(d.minimumWidth(), 400);
    QVERIFY(d.styleSheet().contains(u"QDialog { background: #112233; }"_qs));
    QCOMPARE(d.couleur_bordure(), u"#454545"_qs);
    QVERIFY(d.separateur->styleSheet().contains(u"background: #454545"_qs));
    QCOMPARE(d.titre->texte(), u"TITRE"_qs);
    QCOMPARE(d.titre->couleur_haut(), QColor(10, 20, 30));
    QCOMPARE(d.titre->couleur_milieu(), std::optional<QColor>(QColor(0x40, 0x50, 0x60)));
    QCOMPARE(d.titre->couleur_bas(), QColor(70, 80, 90, 0));
    // The title keeps a fixed height of 80 whatever its text.
    QCOMPARE(d.titre->height(), 80);
    QCOMPARE(d.lbl_auteur->text(), u"Zoé Martin  /  Version 2.5"_qs);
    QVERIFY(d.lbl_auteur->styleSheet().contains(u"color: #8a92aa"_qs));
    QCOMPARE(d.lbl_copyright->text(), u"© 2031 Zoé Martin"_qs);
    QVERIFY(d.lbl_copyright->styleSheet().contains(u"color: #383848"_qs));
    QVERIFY(d.lbl_copyright->styleSheet().contains(u"9pt"_qs));
    QCOMPARE(d.lbl_copyright->alignment(), Qt::AlignCenter);

    // The defaults.
    AProposDialog defaut(nullptr, parametres());
    // Without gradient or colour settings, the dialog falls back to `GRAD_TOP`/`GRAD_BOTTOM`, no
    // middle colour, a #12121a background and a #2a2a3a border.
    QCOMPARE(defaut.titre->couleur_haut(), GRAD_TOP);
    QCOMPARE(defaut.titre->couleur_bas(), GRAD_BOTTOM);
    QVERIFY(!defaut.titre->couleur_milieu());
    QVERIFY(defaut.styleSheet().contains(u"QDialog { background: #12121a; }"_qs));
    QCOMPARE(defaut.couleur_bordure(), u"#2a2a3a"_qs);
}

void TstAProposDialog::logo_data()
{
    QTest::addColumn<std::optional<QString>>("logo");
    QTest::addColumn<QSize>("taille"); // of the shown picture; empty without a logo
    QImage petit(40, 20, QImage::Format_ARGB32);
    petit.fill(QColor(0, 255, 0, 128));
    const QString pas_une_image = QString::fromLatin1(QByteArray("pas une image").toBase64());
    // An absent logo gives the default 128×128 picture, while an empty string, or text that does
    // not decode to an image, gives no logo label at all.
    QTest::newRow("absent: le logo par défaut") << std::optional<QString>() << QSize(128, 128);
    QTest::newRow("donné") << std::optional<QString>(png_b64(petit)) << QSize(40, 20);
    QTest::newRow("vide: pas de logo") << std::optional<QString>(u""_qs) << QSize();
    QTest::newRow("base64 d'autre chose") << std::optional<QString>(pas_une_image) << QSize();
    QTest::newRow("pas du base64") << std::optional<QString>(u"%%%% ???"_qs) << QSize();
}

void TstAProposDialog::logo()
{
    QFETCH(std::optional<QString>, logo);
    QFETCH(QSize, taille);
    ParametresAPropos p = parametres();
    p.logo_b64 = logo;
    AProposDialog d(nullptr, p);
    // The column always has these items, separated by spacers of 6, 14, 24 and 8 pixels; a logo
    // adds itself and one more 8-pixel spacer at the end.
    QStringList attendu{u"titre"_qs,      u"6"_qs,  u"auteur"_qs, u"14"_qs,
                        u"séparateur"_qs, u"24"_qs, u"©"_qs,      u"8"_qs};
    if (taille.isEmpty()) {
        QVERIFY(!d.lbl_logo);
    } else {
        QVERIFY(d.lbl_logo);
        // The label stays 128×128 while its picture keeps its own size, so the 40×20 logo is shown
        // unscaled.
        QCOMPARE(d.lbl_logo->size(), QSize(128, 128));
        const QImage image = d.lbl_logo->pixmap().toImage();
        QCOMPARE(image.size(), taille);
        QVERIFY(image.hasAlphaChannel());
        attendu << u"logo"_qs << u"8"_qs;
    }
    QCOMPARE(colonne(d), attendu);
}

void TstAProposDialog::degrade()
{
    // Solid blocks of text; the colours are told apart by their red and blue.
    const QColor haut(255, 0, 0), milieu(0, 0, 255), bas(0, 255, 0, 0);
    const QString texte = u"██████"_qs;
    // 80 × 0.55 gives row 44, the point where the middle colour is expected.
    const int limite = int(80 * 0.55);

    GradientTitleLabel sans(texte, haut, bas);
    const QImage a = peindre(sans);
    int opaques_haut = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor c = a.pixelColor(x, y);
            if (c.alpha() == 0)
                continue;
            // Above row 43, any fully opaque pixel must be exactly the top colour, so the gradient
            // has not begun to blend there.
            if (y < limite - 1 && c.alpha() == 255) {
                ++opaques_haut;
                QCOMPARE(c.rgb(), haut.rgb());
            }
            // Rows 77 to 79 lie near the bottom colour, whose alpha is 0, so text pixels there
            // must be nearly transparent; the row number is reported on failure.
            if (y > 76)
                QVERIFY2(c.alpha() < 40, qPrintable(QString::number(y)));
        }
    }
    QVERIFY(opaques_haut > 0);

    // With a middle colour, the row at 55 % is in it.
    GradientTitleLabel avec(texte, haut, bas, CouleurParam(milieu));
    const QImage b = peindre(avec);
    bool vu = false;
    for (int x = 0; x < b.width(); ++x) {
        const QColor c = b.pixelColor(x, limite);
        // Only near-opaque pixels are checked, since antialiased edges mix with the transparent
        // background.
        if (c.alpha() > 200) {
            vu = true;
            // High blue and low red mark the middle colour, not the red top or green bottom.
            QVERIFY(c.blue() > 200 && c.red() < 40);
        }
    }
    QVERIFY(vu);

    // A title wider than the dialog neither widens it nor wraps: it stays one clipped line.
    ParametresAPropos p = parametres();
    // 200 W characters are far wider than the 400-pixel minimum width.
    p.titre = QString(200, u'W');
    AProposDialog d(nullptr, p);
    d.adjustSize();
    QVERIFY(d.width() < 1000);
    QCOMPARE(d.titre->height(), 80);
}

void TstAProposDialog::show_apropos_modal()
{
    QString vu;
    bool modal = false;
    // The callback runs when the next `AProposDialog` is shown, while `show_apropos` is still
    // blocked in its modal loop; Escape rejects the dialog so the call can return.
    const auto ouvert = au_prochain<AProposDialog>([&](AProposDialog* d) {
        vu = d->windowTitle();
        modal = d->isModal();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // `show_apropos` hands back the closed dialog, so its result and labels can still be read
    // afterwards.
    const std::unique_ptr<AProposDialog> d = show_apropos(nullptr, parametres());
    QVERIFY(*ouvert);
    QVERIFY(modal);
    QCOMPARE(vu, u"Au sujet de Produit"_qs);
    QVERIFY(d);
    QVERIFY(!d->isVisible());
    // Escape closes a `QDialog` through reject, hence `Rejected` rather than `Accepted`.
    QCOMPARE(d->result(), int(QDialog::Rejected));
    QCOMPARE(d->lbl_copyright->text(), u"© 2031 Zoé Martin"_qs);
}

QTEST_MAIN(TstAProposDialog)
#include "tst_a_propos_dialog.moc"
