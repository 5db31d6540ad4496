/*
 * Checks that traduire_textes_qt swaps the standard button texts of QMessageBox from Qt's English
 * to French: a box made before the call shows &Yes, and boxes made after it show Oui, Non and
 * Annuler.
 */
#include "app/traduction_qt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

class TstTraductionQt : public QObject {
    Q_OBJECT
private slots:
    void boutons_standard();
};

void TstTraductionQt::boutons_standard()
{
    // Before: Qt's English texts; after: the French ones, in every standard box.
    QMessageBox avant;
    avant.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(avant.button(QMessageBox::Yes)->text(), u"&Yes"_qs);

    // Only boxes built after this call are checked.
    QVERIFY(traduire_textes_qt(*qApp));
    QMessageBox boite;
    boite.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(boite.button(QMessageBox::Yes)->text(), u"&Oui"_qs);
    QCOMPARE(boite.button(QMessageBox::No)->text(), u"&Non"_qs);
    QCOMPARE(boite.button(QMessageBox::Cancel)->text(), u"Annuler"_qs);
}

QTEST_MAIN(TstTraductionQt)
#include "tst_traduction_qt.moc"
