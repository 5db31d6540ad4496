#include "archive_zip.h"

#include "erreur_docx.h"

#include <QFile>

#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

// A path as libzip takes it: UTF-8 on Windows, the local encoding of file names elsewhere.
QByteArray chemin_libzip(const QString& chemin)
{
#ifdef Q_OS_WIN
    return chemin.toUtf8();
#else
    return QFile::encodeName(chemin);
#endif
}

} // namespace

ArchiveZip::ArchiveZip(const QString& chemin)
    : _chemin(chemin)
{
    int code = 0;
    _zip = zip_open(chemin_libzip(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!_zip) {
        zip_error_t erreur;
        zip_error_init_with_code(&erreur, code);
        const QString raison = QString::fromLocal8Bit(zip_error_strerror(&erreur));
        zip_error_fini(&erreur);
        echouer(raison);
    }
}

ArchiveZip::~ArchiveZip()
{
    if (_zip)
        zip_discard(_zip);
}

void ArchiveZip::echouer(const QString& raison)
{
    throw ErreurDocx(u"« %1 » : %2"_s.arg(_chemin, raison));
}

void ArchiveZip::ajouter_source(const char* nom, zip_source_t* source)
{
    if (!source)
        echouer(QString::fromLocal8Bit(zip_strerror(_zip)));
    const zip_int64_t indice = zip_file_add(_zip, nom, source, ZIP_FL_ENC_UTF_8);
    if (indice < 0) {
        zip_source_free(source);
        echouer(QString::fromLocal8Bit(zip_strerror(_zip)));
    }
    // The fastest level: word-processing XML is so repetitive that it still shrinks about
    // a hundredfold, and the body of a large tree runs to hundreds of megabytes.
    zip_set_file_compression(_zip, zip_uint64_t(indice), ZIP_CM_DEFLATE, 1);
}

void ArchiveZip::ajouter(const char* nom, const QByteArray& contenu)
{
    _contenus.append(contenu);
    const QByteArray& garde = _contenus.last();
    ajouter_source(nom, zip_source_buffer(_zip, garde.constData(), zip_uint64_t(garde.size()), 0));
}

void ArchiveZip::ajouter_fichier(const char* nom, const QString& fichier)
{
    ajouter_source(nom, zip_source_file(_zip, chemin_libzip(fichier).constData(), 0, -1));
}

void ArchiveZip::fermer()
{
    if (zip_close(_zip) == 0) {
        _zip = nullptr;
        return;
    }
    const QString raison = QString::fromLocal8Bit(zip_strerror(_zip));
    zip_discard(_zip);
    _zip = nullptr;
    echouer(raison);
}
