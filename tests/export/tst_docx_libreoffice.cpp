#include "generer_docx.h"
#include "tailles.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The document laid out by a real word processor: LibreOffice converts it to PDF and
// pdftotext reads the pages back, footer fields included.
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

} // namespace

void TstDocxLibreOffice::pages_et_pied_de_page()
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    QVERIFY2(!soffice.isEmpty(), "soffice missing: scripts/installer.sh --tests installs it");
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext missing: scripts/installer.sh --tests installs it");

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
    generer_docx(u"/srv/partage/Photos/"_s, arbre, docx,
                 {.avec_tailles = true,
                  .taille_totale = 240000,
                  .texte_taille = texte_taille,
                  .format_taille = format_taille});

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
}

QTEST_GUILESS_MAIN(TstDocxLibreOffice)
#include "tst_docx_libreoffice.moc"
