#include "corps_temporaire.h"

#include "erreur_docx.h"
#include "parties_docx.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype TAILLE_TAMPON = 1 << 16; // characters

} // namespace

CorpsTemporaire::CorpsTemporaire()
    : _fichier(QDir::tempPath() + u"/virlane-docx-XXXXXX.xml"_s)
{
    if (!_fichier.open())
        throw ErreurDocx(u"« %1 » : %2"_s.arg(_fichier.fileTemplate(), _fichier.errorString()));
    _tampon.reserve(TAILLE_TAMPON + 4096);
}

void CorpsTemporaire::vider()
{
    const QByteArray octets = _tampon.toUtf8();
    _tampon.resize(0);
    if (_fichier.write(octets) != octets.size())
        throw ErreurDocx(u"« %1 » : %2"_s.arg(_fichier.fileName(), _fichier.errorString()));
}

void CorpsTemporaire::ecrire(const DocumentDocx::Producteur& producteur, const SectionDocx& section,
                             bool avec_pied)
{
    CorpsDocx corps(_xml, _tampon);
    parties_docx::debut_document(_xml);
    _xml.writeCharacters(QString()); // closes <w:body>: what follows may be stored markup
    while (producteur(corps)) {
        if (_tampon.size() >= TAILLE_TAMPON)
            vider();
    }
    parties_docx::fin_document(_xml, section, avec_pied);
    vider();
    // Closed (the file stays until this object goes) so that libzip can open it anywhere.
    _fichier.close();
    if (_fichier.error() != QFileDevice::NoError)
        throw ErreurDocx(u"« %1 » : %2"_s.arg(_fichier.fileName(), _fichier.errorString()));
}
