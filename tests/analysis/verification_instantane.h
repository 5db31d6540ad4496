#pragma once

#include "analysis/instantane.h"

#include <QByteArray>
#include <QString>

// What the snapshot reader promises (instantane.h), checked on any bytes.

// `octets` read as the file « mutant.json ».
Resultat<Instantane> lire_mutant(const QByteArray& octets, const OptionsInstantane& options);

// Everything that is wrong with the reading of `octets` in every mode (sizes apparent or on
// disk, with or without file nodes, without sizes); empty when nothing is. A failure must
// name the file and a line and column inside it, where the byte is what the message says,
// and be the same in every mode; a tree must keep the promises of instantane.h, and leaving
// out files or sizes must change nothing else. `*arbre`, when given, tells whether the bytes
// were read into a tree.
QString verifier_lecture(const QByteArray& octets, bool* arbre = nullptr);
