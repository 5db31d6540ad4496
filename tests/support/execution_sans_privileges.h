#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs a helper program of the tests as an unprivileged user when the tests run as root (root
// reads and enters folders whatever their permission bits say), as itself otherwise.
//
// That user may not reach the build folder at all (a checkout inside a 0700 folder such as
// the ones mktemp -d makes, or under /root), so the program is copied into a fresh folder
// under /tmp that every user can search, made for this run and removed afterwards. The files
// the program must read belong there too: build fixtures under dossier().
class ExecutionSansPrivileges {
public:
    static constexpr unsigned PERSONNE = 65534; // user and group "nobody"

    explicit ExecutionSansPrivileges(const QString& programme);

    // Empty when the folder and the copy are ready; otherwise what went wrong.
    QString erreur() const { return _erreur; }
    QString dossier() const { return _dossier.path(); }

    struct Resultat {
        bool reussi = false; // started, ended normally with exit code 0
        QByteArray sortie;   // standard output
        QString diagnostic;  // when not reussi: how it failed, with its standard error
    };
    Resultat lancer(const QStringList& arguments, int delai_ms = 60000) const;

private:
    QTemporaryDir _dossier;
    QString _copie;
    QString _erreur;
};
