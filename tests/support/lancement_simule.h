#pragma once

#include "config/relancer.h"

#include <QApplication>
#include <QByteArrayList>
#include <QStringList>
#include <QTest>
#include <vector>

// Runs the test object `Essai` in a program that believes it was started with `arguments`
// after its own name: the command line a restart must repeat exactly. The test runner itself
// still gets the real command line.
template <class Essai>
int executer_avec_arguments(int argc, char* argv[], const QStringList& arguments)
{
    QByteArrayList octets{QByteArray(argv[0])};
    for (const QString& a : arguments)
        octets.append(a.toUtf8());
    std::vector<char*> lancement;
    for (QByteArray& o : octets)
        lancement.push_back(o.data());
    lancement.push_back(nullptr);
    int nombre = static_cast<int>(octets.size());

    retenir_ligne_de_commande(nombre, lancement.data());
    QApplication application(nombre, lancement.data());
    Essai essai;
    return QTest::qExec(&essai, argc, argv);
}
