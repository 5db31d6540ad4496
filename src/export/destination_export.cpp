/*
 * Appends each block to an in-memory array that grows in large steps.
 */
#include "export/destination_export.h"

#include "export/grand_tampon.h"

Resultat<> DestinationMemoire::ecrire(QByteArrayView ajout)
{
    const qsizetype taille = octets.size() + ajout.size();
    if (taille > octets.capacity()) {
        QByteArray plus;
        // Example: 100 bytes written into an empty array reserve 1 MiB; past that, each growth at
        // least doubles the capacity.
        plus.reserve(qMax(taille, qMax<qsizetype>(2 * octets.capacity(), 1 << 20)));
        preparer_grand_tampon(plus.data(), plus.capacity());
        plus.append(octets);
        octets.swap(plus);
    }
    octets.append(ajout);
    return {};
}
