/*
 * Checks how lire_ligne_de_commande reads an argument list, by folding each result into one
 * string: help first, then version, then an error message, else the folder, each with "#N"
 * appended whenever the returned folder index is zero or more.
 */
#include "app/ligne_de_commande.h"

#include <QTest>

class TstLigneDeCommande : public QObject {
    Q_OBJECT
private slots:
    void lecture_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // "aide", "version", "erreur:X" or "dossier:X", followed by "#N" when X is argument N
        QTest::addColumn<QString>("attendu");
        // With no argument the folder is empty and the index stays negative, so the expected text
        // ends right after the colon.
        QTest::newRow("rien") << QStringList{} << "dossier:";
        QTest::newRow("un dossier") << QStringList{"/tmp/a b"} << "dossier:/tmp/a b#0";
        QTest::newRow("relatif") << QStringList{"."} << "dossier:.#0";
        QTest::newRow("tiret seul") << QStringList{"-"} << "dossier:-#0";
        // After "--" an option-like word is taken as the folder, and its index 1 counts from the
        // start of the list, "--" included.
        QTest::newRow("après --") << QStringList{"--", "--version"} << "dossier:--version#1";
        QTest::newRow("aide") << QStringList{"/tmp", "-h"} << "aide";
        // Help wins even over an unknown option that follows it.
        QTest::newRow("aide longue") << QStringList{"--help", "--inconnue"} << "aide";
        // Found among options that only the toolkit knows, as start-up first reads them.
        QTest::newRow("version parmi les options de Qt")
            << QStringList{"-platform", "offscreen", "--version"} << "version";
        QTest::newRow("option inconnue")
            << QStringList{"--dossier", "/tmp"} << "erreur:option inconnue : « --dossier ».";
        QTest::newRow("deux dossiers") << QStringList{"/a", "/b"}
                                       << "erreur:un seul DOSSIER est attendu (reçu : « /a », "
                                          "« /b »).";
    }

    void lecture()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, attendu);
        const LigneDeCommande l = lire_ligne_de_commande(arguments);
        QString obtenu;
        if (l.aide)
            obtenu = QStringLiteral("aide");
        else if (l.version)
            obtenu = QStringLiteral("version");
        else if (!l.erreur.isEmpty())
            obtenu = QStringLiteral("erreur:") + l.erreur;
        else
            obtenu = QStringLiteral("dossier:") + l.dossier;
        // Rows for help, version and errors expect no suffix, so the index must stay negative in
        // those cases even when a folder was also given.
        if (l.indice_dossier >= 0)
            obtenu += QStringLiteral("#%1").arg(l.indice_dossier);
        QCOMPARE(obtenu, attendu);
    }
};

QTEST_GUILESS_MAIN(TstLigneDeCommande)
#include "tst_ligne_de_commande.moc"
