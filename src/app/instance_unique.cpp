/*
 * Lets a later start hand a folder to the process already serving the same data folder, over a
 * local socket named by nom_instance. confier acts as the client, and when its connection is
 * refused it sets _abandonne, which a later ecouter uses to remove the leftover server name before
 * listening. A message is a 4-byte big-endian length followed by that many bytes. The server side
 * reads each connection in _lire once the whole message is there, answers with the one-byte
 * acknowledgement, then emits dossier_recu.
 */
#include "app/instance_unique.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

namespace {

constexpr char ACCUSE = '1';

// Four bytes holding `taille` most significant first, e.g. 5 gives 00 00 00 05.
QByteArray entete(quint32 taille)
{
    QByteArray octets(4, '\0');
    qToBigEndian(taille, octets.data());
    return octets;
}

} // namespace

QString nom_instance(const QString& dossier_donnees)
{
    const QFileInfo info(dossier_donnees);
    const QString canonique = info.canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so the absolute path is hashed
    // instead; either way the name is "virlane-" plus 40 hex digits.
    const QString chemin = canonique.isEmpty() ? info.absoluteFilePath() : canonique;
    return QStringLiteral("virlane-") +
           QString::fromLatin1(
               QCryptographicHash::hash(chemin.toUtf8(), QCryptographicHash::Sha1).toHex());
}

InstanceUnique::InstanceUnique(const QString& nom, QObject* parent)
    : QObject(parent)
    , _nom(nom)
{}

InstanceUnique::~InstanceUnique()
{
    liberer();
}

bool InstanceUnique::confier(const QByteArray& dossier, int delai_ms)
{
    // The same limit _lire enforces, checked before connecting, so an oversized folder is never
    // sent.
    if (dossier.size() > qsizetype(TAILLE_MAX))
        return false;
    // One deadline shared by the connection, the writes and the wait for the reply, so `delai_ms`
    // bounds the whole exchange.
    const QDeadlineTimer echeance(delai_ms);
    QLocalSocket socket;
    socket.connectToServer(_nom);
    if (!socket.waitForConnected(int(echeance.remainingTime()))) {
        // A server file nobody listens on: what a crashed window leaves.
        _abandonne = socket.error() == QLocalSocket::ConnectionRefusedError;
        return false;
    }
    socket.write(entete(quint32(dossier.size())) + dossier);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(echeance.remainingTime())))
            return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (echeance.hasExpired() || !socket.waitForReadyRead(int(echeance.remainingTime())))
            return false;
    }
    char reponse = 0;
    return socket.getChar(&reponse) && reponse == ACCUSE;
}

bool InstanceUnique::ecouter()
{
    if (_serveur)
        return true;
    auto* serveur = new QLocalServer(this);
    serveur->setSocketOptions(QLocalServer::UserAccessOption);
    // Only a refused connection seen by confier removes the name; a server that merely failed to
    // answer in time keeps it.
    if (_abandonne)
        QLocalServer::removeServer(_nom);
    // When listening fails, the server object is discarded and _serveur stays null, so ecoute()
    // reports false.
    if (!serveur->listen(_nom)) {
        delete serveur;
        return false;
    }
    _serveur = serveur;
    connect(_serveur, &QLocalServer::newConnection, this, &InstanceUnique::_accepter);
    return true;
}

void InstanceUnique::liberer()
{
    if (!_serveur)
        return;
    _serveur->close();
    delete _serveur;
    _serveur = nullptr;
}

bool InstanceUnique::ecoute() const
{
    return _serveur != nullptr;
}

void InstanceUnique::_accepter()
{
    // Each socket is read at once, in case its data already arrived, and again on every readyRead
    // until its message is complete.
    while (QLocalSocket* socket = _serveur->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { _lire(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        _lire(socket);
    }
}

void InstanceUnique::_lire(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < 4)
        return;
    char tete[4];
    // Peeked, not read: until the whole message has arrived the bytes stay buffered, and the next
    // call starts again from the header.
    socket->peek(tete, 4);
    const quint32 taille = qFromBigEndian<quint32>(tete);
    // A length above TAILLE_MAX drops the connection, so at most 4 + 65536 bytes are ever awaited.
    if (taille > TAILLE_MAX) {
        socket->abort();
        return;
    }
    // A 10-byte folder, for example, is complete once 14 bytes are available.
    if (socket->bytesAvailable() < 4 + qint64(taille))
        return;
    socket->skip(4);
    const QByteArray dossier = socket->read(taille);
    // Acknowledged first: the other start ends at once, whatever the analysis does.
    socket->putChar(ACCUSE);
    socket->flush();
    socket->disconnectFromServer();
    emit dossier_recu(dossier);
}
