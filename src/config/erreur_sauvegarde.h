#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one failure that backup and import raise. Callers catch it once and show message() as
// it is, whichever its kind:
// - Refus: the request cannot be carried out (no folder chosen, nothing to save, a name the
//   file system would refuse...); the message is the French text for the user, and nothing
//   has been written;
// - Systeme: the file system failed while folders were created or files copied; the message
//   names the file or folder concerned and ends with the system's own error text.
class ErreurSauvegarde : public std::exception {
public:
    enum class Genre { Refus, Systeme };

    ErreurSauvegarde(Genre genre, QString message)
        : _genre(genre)
        , _message(std::move(message))
        , _utf8(_message.toUtf8())
    {}

    Genre genre() const { return _genre; }
    const QString& message() const { return _message; }
    const char* what() const noexcept override { return _utf8.constData(); }

private:
    Genre _genre;
    QString _message;
    QByteArray _utf8;
};
