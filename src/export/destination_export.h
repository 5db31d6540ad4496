#pragma once

#include "common/ecriture_sure.h"
#include "common/resultat.h"

#include <QByteArray>
#include <QByteArrayView>

// Where an export goes, a block of bytes at a time: a file through the safe writer, standard
// output, memory. A failure carries the system's description ("No space left on device").
class DestinationExport {
public:
    virtual ~DestinationExport() = default;
    virtual Resultat<> ecrire(QByteArrayView octets) = 0;
    // The open safe writer behind the destination, for formats that write through it
    // themselves (the Word package goes back to fill in its zip headers); nullptr when there
    // is none.
    virtual EcritureSure* fichier() { return nullptr; }
};

// A file opened by the caller (EcritureSure::ouvrir). The export service validates it once
// the document is whole, and abandons it otherwise (the target is then left as it was).
class DestinationFichier : public DestinationExport {
public:
    explicit DestinationFichier(EcritureSure& ecriture)
        : _ecriture(ecriture)
    {}
    Resultat<> ecrire(QByteArrayView octets) override { return _ecriture.ecrire(octets); }
    EcritureSure* fichier() override { return &_ecriture; }

private:
    EcritureSure& _ecriture;
};

// The bytes kept in memory (the ASCII tree for the clipboard, tests). The buffer at least
// doubles when it grows, each new one backed by huge pages where the system has them
// (grand_tampon.h): hundreds of megabytes then cost a few hundred page faults.
class DestinationMemoire : public DestinationExport {
public:
    Resultat<> ecrire(QByteArrayView octets) override;
    QByteArray octets;
};
