#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The text shown for a name (or a path) that the system spells with the bytes `octets`, as
// POSIX systems hand them out: valid UTF-8 is decoded as usual, and each byte of a sequence
// that is not valid UTF-8 (stray continuation byte, truncated or overlong sequence, encoded
// surrogate, code point above U+10FFFF) becomes the four characters \xHH, in upper-case hex.
// Two different byte strings never give the same text: a backslash of the name that would
// read as such an escape ("\xFF" spelt in plain ASCII) is itself written \x5C.
QString nom_visible(QByteArrayView octets);

// The bytes whose visible form is `visible`: the inverse of nom_visible on POSIX systems (each
// \xHH escape in upper-case hex gives back its byte, everything else is encoded in UTF-8), so
// that a name read from the system and shown goes back to the system unchanged. On Windows,
// where names are Unicode and never escaped, the UTF-8 encoding of the text (an unpaired
// surrogate as U+FFFD).
QByteArray octets_natifs(QStringView visible);

// `chemin`, a path as a POSIX system spells it, made absolute against `courant` (itself
// absolute) and cleaned as QDir::cleanPath cleans a text: "." segments, repeated and final
// separators dropped, ".." taking off the segment before it. Bytes are kept as they are.
QByteArray chemin_natif_absolu(QByteArrayView chemin, QByteArrayView courant);

// `chemin` as the system spells it (POSIX: bytes; Windows: UTF-8) made absolute against the
// process's current folder, and cleaned: chemin_natif_absolu on POSIX systems, QDir's own
// rules on Windows.
QByteArray absolu_natif(const QByteArray& chemin);
