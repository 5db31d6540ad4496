#pragma once

#include <QByteArray>
#include <QList>

// Damaged copies of valid JSON documents, for the mutation tests of a reader. Mutant number
// `indice` of the run `graine` comes from a generator seeded with both alone (std::mt19937,
// bounded draws by modulo, the same on every system): the pair names it for good, whatever
// ran before it.
//
// A mutant is one of the seeds after one to four mutations: bytes flipped, inserted or
// deleted; a range duplicated or cut out; the head of the document grafted onto the tail of
// another seed; a number replaced by a huge, negative, fractional or exponent form; a run of
// '[' or '{' inserted; a text replaced by invalid UTF-8, a hostile escape (\u0000, a lone
// surrogate) or a name that is not one; a structural character swapped for another; the end
// cut off at a structural character; a whole entry copied or moved after another comma.
class MutateurJson {
public:
    explicit MutateurJson(QList<QByteArray> graines);

    QByteArray mutant(quint32 graine, quint64 indice) const;

private:
    QList<QByteArray> _graines;
};
