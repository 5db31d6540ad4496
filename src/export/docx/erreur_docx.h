#pragma once

#include <QString>
#include <stdexcept>

// Raised inside the Word writer when a document cannot be written; DocumentDocx turns it into
// the Echec it returns. The text names the target and carries the system's (or the archive
// library's) description of the failure; what() gives it in UTF-8.
class ErreurDocx : public std::runtime_error {
public:
    explicit ErreurDocx(const QString& texte)
        : std::runtime_error(texte.toStdString())
    {}

    QString texte() const { return QString::fromUtf8(what()); }
};
