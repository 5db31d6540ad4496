#include "export/docx/corps_temporaire.h"

#include "export/docx/erreur_docx.h"
#include "export/docx/parties_docx.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype TAILLE_TAMPON = 1 << 16; // characters

const QString NOM_PROVISOIRE = u"/.virlane-XXXXXXXX.tmp"_s;

} // namespace

CorpsTemporaire::CorpsTemporaire(const QString& dossier)
{
    // Unbuffered: the body goes out in large pieces anyway, and a failed write then carries
    // the system's reason (a buffered one reports it only as an unknown error).
    const auto ouvrir = [this](const QString& dans) {
        _fichier.setFileTemplate(dans + NOM_PROVISOIRE);
        return static_cast<QFile&>(_fichier).open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    };
    const bool a_cote = !dossier.isEmpty() && ouvrir(dossier);
    if (!a_cote && !ouvrir(QDir::tempPath()))
        throw ErreurDocx(u"« %1 » : %2"_s.arg(_fichier.fileTemplate(), _fichier.errorString()));
    _tampon.reserve(TAILLE_TAMPON + 4096);
}

void CorpsTemporaire::vider()
{
    const QByteArray octets = _tampon.toUtf8();
    _tampon.resize(0);
    // A short write (the disk filling up) is followed by another for the rest, whose failure
    // carries the system's reason.
    for (qsizetype fait = 0; fait < octets.size();) {
        const qint64 n = _fichier.write(octets.constData() + fait, octets.size() - fait);
        if (n <= 0)
            throw ErreurDocx(u"« %1 » : %2"_s.arg(_fichier.fileName(), _fichier.errorString()));
        fait += n;
    }
}

void CorpsTemporaire::ecrire(const DocumentDocx::Producteur& producteur, const SectionDocx& section,
                             bool avec_pied)
{
    CorpsDocx corps(_xml, _tampon);
    parties_docx::debut_document(_xml);
    _xml.writeCharacters(QString()); // closes <w:body>: what follows may be stored markup
    for (;;) {
        const Resultat<bool> encore = producteur(corps);
        if (!encore)
            throw ErreurDocx(encore.erreur());
        if (!*encore)
            break;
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
