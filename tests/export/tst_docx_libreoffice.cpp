#include "analysis/tailles.h"
#include "export/generer_docx.h"

#include <QFile>
#include <QProcess>
#include <QRectF>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

// The document laid out by a real word processor: LibreOffice converts it to PDF, pdftotext
// reads the pages back with the box of every word, and pdftoppm draws the footer so that
// the colour of its page numbers can be read.
class TstDocxLibreOffice : public QObject {
    Q_OBJECT
private slots:
    void pages_et_pied_de_page();
};

namespace {

// Runs a program to its end; false (with a failure recorded) if it could not.
bool executer(const QString& programme, const QStringList& arguments, const QString& dossier)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, dossier); // LibreOffice writes there
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dossier);
    p.start(programme, arguments);
    if (!p.waitForFinished(240000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        QTest::qFail(qPrintable(programme + u" failed: "_s +
                                QString::fromLocal8Bit(p.readAllStandardError())),
                     __FILE__, __LINE__);
        return false;
    }
    return true;
}

// A word of a PDF page and its box, in points from the page's top left corner.
struct Mot {
    QString texte;
    QRectF boite;
};

// The words of every page, as `pdftotext -bbox-layout` writes them.
QList<QList<Mot>> mots_par_page(const QByteArray& xhtml)
{
    QList<QList<Mot>> pages;
    QXmlStreamReader xml(xhtml);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"page") {
            pages.append(QList<Mot>());
        } else if (xml.name() == u"word" && !pages.isEmpty()) {
            const QXmlStreamAttributes a = xml.attributes();
            const auto v = [&](QLatin1StringView nom) { return a.value(nom).toDouble(); };
            const QRectF boite(QPointF(v("xMin"_L1), v("yMin"_L1)),
                               QPointF(v("xMax"_L1), v("yMax"_L1)));
            pages.last().append(Mot{xml.readElementText(), boite});
        }
    }
    if (xml.hasError())
        QTest::qFail(qPrintable(u"pdftotext output: "_s + xml.errorString()), __FILE__, __LINE__);
    return pages;
}

// The eight words of the footer line "Virlane — {name} — page X / Y" of a page, or none.
QList<Mot> pied(const QList<Mot>& page)
{
    for (qsizetype i = page.size() - 8; i >= 0; --i) {
        if (page.at(i).texte == u"Virlane" && page.at(i + 4).texte == u"page")
            return page.mid(i, 8);
    }
    return {};
}

// A picture in the binary PPM format that pdftoppm writes: "P6", the width, the height and
// the maximum value, each followed by one white space, then red, green, blue row by row.
struct Image {
    int largeur = 0;
    int hauteur = 0;
    QByteArray pixels;

    static Image lire(const QString& chemin)
    {
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray octets = f.readAll();
        QList<QByteArray> entete;
        qsizetype i = 0;
        while (entete.size() < 4 && i < octets.size()) {
            qsizetype fin = i;
            while (fin < octets.size() && !std::isspace(uchar(octets.at(fin))))
                ++fin;
            entete.append(octets.mid(i, fin - i));
            i = fin + 1;
        }
        Image image;
        if (entete.size() < 4 || entete.at(0) != "P6" || entete.at(3) != "255")
            return image;
        image.largeur = entete.at(1).toInt();
        image.hauteur = entete.at(2).toInt();
        image.pixels = octets.mid(i);
        if (image.pixels.size() != 3 * qsizetype(image.largeur) * image.hauteur)
            return {};
        return image;
    }

    // The darkest pixel inside `zone`: what the ink of the text there is, anti-aliasing
    // leaving the middle of the strokes untouched at a high enough resolution.
    std::array<int, 3> plus_sombre(const QRect& zone) const
    {
        std::array<int, 3> sombre{255, 255, 255};
        const QRect dedans = zone.intersected(QRect(0, 0, largeur, hauteur));
        for (int y = dedans.top(); y <= dedans.bottom(); ++y) {
            for (int x = dedans.left(); x <= dedans.right(); ++x) {
                const auto* p = reinterpret_cast<const uchar*>(pixels.constData()) +
                                3 * (qsizetype(y) * largeur + x);
                if (std::max({p[0], p[1], p[2]}) < std::max({sombre[0], sombre[1], sombre[2]}))
                    sombre = {p[0], p[1], p[2]};
            }
        }
        return sombre;
    }
};

QString rvb(const std::array<int, 3>& c)
{
    return u"(%1, %2, %3)"_s.arg(c[0]).arg(c[1]).arg(c[2]);
}

} // namespace

void TstDocxLibreOffice::pages_et_pied_de_page()
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
    QVERIFY2(!soffice.isEmpty(), "soffice missing: scripts/installer.sh --tests installs it");
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext missing: scripts/installer.sh --tests installs it");
    QVERIFY2(!pdftoppm.isEmpty(), "pdftoppm missing: scripts/installer.sh --tests installs it");

    // About 160 lines: three or four pages.
    QList<Node> arbre;
    for (int i = 0; i < 40; ++i) {
        Node d;
        d.name = u"Dossier %1"_s.arg(i, 2, 10, QChar(u'0'));
        for (int j = 0; j < 3; ++j) {
            Node f;
            f.name = u"fichier_%1_%2.txt"_s.arg(i).arg(j);
            f.is_file = true;
            f.size = 1000 * (j + 1);
            d.children.append(f);
        }
        arbre.append(d);
    }
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QString docx = dossier.filePath(u"arbre.docx"_s);
    QVERIFY(generer_docx(u"/srv/partage/Photos/"_s, arbre, docx,
                         {.avec_tailles = true,
                          .taille_totale = 240000,
                          .texte_taille = texte_taille,
                          .format_taille = format_taille})
                .ok());

    // soffice exits with 0 even when it could not load the file: the PDF must exist.
    QVERIFY(executer(soffice,
                     {u"-env:UserInstallation=file://"_s + dossier.filePath(u"profil"_s),
                      u"--headless"_s, u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, dossier.path(),
                      docx},
                     dossier.path()));
    const QString pdf = dossier.filePath(u"arbre.pdf"_s);
    QVERIFY2(QFile::exists(pdf), "LibreOffice did not convert the document");
    QVERIFY(executer(pdftotext, {u"-enc"_s, u"UTF-8"_s, pdf, dossier.filePath(u"arbre.txt"_s)},
                     dossier.path()));
    QFile texte(dossier.filePath(u"arbre.txt"_s));
    QVERIFY(texte.open(QIODevice::ReadOnly));
    QStringList pages = QString::fromUtf8(texte.readAll()).split(u'\f');
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = page.simplified(); // pdftotext does not keep runs of spaces

    const int n = int(pages.size());
    QVERIFY2(n >= 2, qPrintable(u"%1 page(s)"_s.arg(n)));
    QVERIFY(pages.first().contains(u"Arborescence — Photos"_s));
    QVERIFY(pages.first().contains(u"/srv/partage/Photos/"_s));
    QVERIFY(pages.first().contains(u"40 dossier(s) · 120 fichier(s) · 234,4 Ko"_s));
    QVERIFY(pages.first().contains(u"Dossier 00"_s));
    QVERIFY(pages.last().contains(u"fichier_39_2.txt"_s));
    // Every page has its own number and the page count, computed by the word processor.
    for (int i = 0; i < n; ++i) {
        const QString pied = u"Virlane — Photos — page %1 / %2"_s.arg(i + 1).arg(n);
        QVERIFY2(pages.at(i).contains(pied),
                 qPrintable(u"page %1 lacks « %2 »:\n"_s.arg(i + 1).arg(pied) + pages.at(i)));
    }

    // The numbers have the footer's size: their boxes are as tall as those of its text
    // (8 pt; a 9.5 pt number would stand about 2 pt taller).
    const QString boites = dossier.filePath(u"boites.html"_s);
    QVERIFY(executer(pdftotext, {u"-bbox-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, boites},
                     dossier.path()));
    QFile f_boites(boites);
    QVERIFY(f_boites.open(QIODevice::ReadOnly));
    const QList<QList<Mot>> mots = mots_par_page(f_boites.readAll());
    QCOMPARE(mots.size(), n);
    for (int i = 0; i < n; ++i) {
        const QList<Mot> ligne = pied(mots.at(i));
        QVERIFY2(ligne.size() == 8, qPrintable(u"no footer line on page %1"_s.arg(i + 1)));
        QCOMPARE(ligne.at(5).texte, QString::number(i + 1));
        QCOMPARE(ligne.at(7).texte, QString::number(n));
        const double hauteur = ligne.at(4).boite.height(); // "page"
        for (int k : {5, 7}) {
            QVERIFY2(qAbs(ligne.at(k).boite.height() - hauteur) < 0.3,
                     qPrintable(u"page %1: « %2 » is %3 pt tall, the footer text %4 pt"_s.arg(i + 1)
                                    .arg(ligne.at(k).texte)
                                    .arg(ligne.at(k).boite.height())
                                    .arg(hauteur)));
        }
    }

    // The numbers have the footer's colour, grey #8A8A8A: the footer of the first page drawn
    // at 288 dpi (4 pixels a point), the darkest pixel of each word being its ink.
    const QList<Mot> ligne = pied(mots.first());
    const QRectF zone = ligne.first().boite.united(ligne.last().boite).adjusted(-2, -2, 2, 2);
    const QRect cadre(int(zone.left() * 4), int(zone.top() * 4), int(zone.width() * 4),
                      int(zone.height() * 4));
    const QString image = dossier.filePath(u"pied"_s);
    QVERIFY(executer(pdftoppm,
                     {u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-r"_s, u"288"_s, u"-x"_s,
                      QString::number(cadre.left()), u"-y"_s, QString::number(cadre.top()), u"-W"_s,
                      QString::number(cadre.width()), u"-H"_s, QString::number(cadre.height()),
                      u"-singlefile"_s, pdf, image},
                     dossier.path()));
    const Image pixels = Image::lire(image + u".ppm"_s);
    QVERIFY2(pixels.largeur == cadre.width(), "pdftoppm wrote no picture of the footer");
    const auto encre = [&](const Mot& mot) {
        const QRectF b = mot.boite;
        return pixels.plus_sombre(
            QRect(int(b.left() * 4), int(b.top() * 4), int(b.width() * 4), int(b.height() * 4))
                .translated(-cadre.topLeft()));
    };
    const std::array<int, 3> gris{138, 138, 138};
    QCOMPARE(rvb(encre(ligne.at(4))), rvb(gris)); // "page"
    QCOMPARE(rvb(encre(ligne.at(5))), rvb(gris)); // its number
    QCOMPARE(rvb(encre(ligne.at(7))), rvb(gris)); // the page count
}

QTEST_GUILESS_MAIN(TstDocxLibreOffice)
#include "tst_docx_libreoffice.moc"
