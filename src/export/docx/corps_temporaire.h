#pragma once

#include "export/docx/document_docx.h"

#include <QString>
#include <QTemporaryFile>
#include <QXmlStreamWriter>

// word/document.xml written to a temporary file while the body is produced, so that its size
// is known when it enters the package and the body never sits whole in memory. The file is
// hidden (.virlane-XXXXXXXX.tmp) and removed with this object, whatever happened.
class CorpsTemporaire {
public:
    // The file goes into `dossier` (the document's own folder, which has room for the
    // document: a full system temporary folder does not matter), or into the system's
    // temporary folder when `dossier` is empty or refuses it. Throws ErreurDocx when the
    // temporary file cannot be created.
    explicit CorpsTemporaire(const QString& dossier);

    // Writes the whole part; `producteur` is called until it returns false. Throws ErreurDocx
    // when the file cannot be written (a full disk) or the producer gives up (with its
    // text), or the producer's own exception.
    void ecrire(const DocumentDocx::Producteur& producteur, const SectionDocx& section,
                bool avec_pied);

    QString chemin() const { return _fichier.fileName(); }

private:
    void vider();

    QTemporaryFile _fichier;
    // The writer appends to this text, handed to the file in UTF-8 every few kilobytes:
    // much cheaper than a device write for every tag and attribute.
    QString _tampon;
    QXmlStreamWriter _xml{&_tampon};
};
