#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// One window per data folder: two windows on the same settings would write over each other's.
// The first start on a data folder listens on a local server named after that folder; a later
// start hands its command line's folder over to it and ends.
//
// What travels: the folder's length (4 bytes, big-endian) then the folder as the system
// spells it (absolute; empty when none was named); the window answers one byte, '1', once it
// has it.
class InstanceUnique : public QObject {
    Q_OBJECT
public:
    // `nom`: the server's name, see nom_instance.
    explicit InstanceUnique(const QString& nom, QObject* parent = nullptr);
    ~InstanceUnique() override;

    // Hands `dossier` over to the window already running on this data folder. True once it
    // acknowledged, within `delai_ms` in all; false when there is none or it did not answer.
    bool confier(const QByteArray& dossier, int delai_ms = 5000);
    // Becomes the window later starts hand their folder to. A server left behind by a process
    // that ended without closing it (nothing answered confier's connection) is removed first.
    // False when it cannot listen: the program then runs on its own.
    bool ecouter();
    // Stops listening: later starts no longer reach this process and run on their own.
    void liberer();

    // True while later starts reach this process.
    bool ecoute() const;

    // The longest folder accepted, in bytes.
    static constexpr quint32 TAILLE_MAX = 1 << 16;

signals:
    // A later start handed over its folder (empty when it named none).
    void dossier_recu(const QByteArray& dossier);

private:
    void _accepter();
    void _lire(QLocalSocket* socket);

    QString _nom;
    QLocalServer* _serveur = nullptr;
    bool _abandonne = false; // confier found a server file that nothing answers on
};

// The server's name for the data folder `dossier_donnees`: "virlane-" then the SHA-1 of its
// canonical path in hex (its absolute path when it does not exist), short and valid anywhere.
QString nom_instance(const QString& dossier_donnees);
