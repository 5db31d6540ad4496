/*
 * Builds a ZIP package with libzip and hands its bytes to an EcritureSure. A writer that can be
 * repositioned is driven directly by the callback source vers_sortie. That callback turns libzip's
 * writes, seeks and tells into calls on the writer, and shares a Sortie that holds libzip's error
 * record and the writer's first failure text. Otherwise the archive is built in a kept memory
 * source and copied out in fermer. Entries are read only inside zip_close, and every failure
 * becomes an ErreurDocx naming the target.
 */
#include "export/docx/archive_zip.h"

#include "common/ecriture_sure.h"
#include "export/docx/erreur_docx.h"

#include <QFile>

#include <zip.h>

using namespace Qt::StringLiterals;

// The file libzip writes: the open EcritureSure, repositioned as libzip goes back to fill in
// the headers. libzip's own error record carries the system's error.
struct ArchiveZip::Sortie {
    EcritureSure& ecriture;
    // Set by echec_ecriture and by the seek case, and handed back to libzip on ZIP_SOURCE_ERROR.
    zip_error_t erreur;
    QString raison; // the writer's own description of its first failure
};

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

// Keeps only the first failure's text for fermer, and returns the -1 that libzip expects from a
// failed command.
zip_int64_t echec_ecriture(ArchiveZip::Sortie& s, const Resultat<>& resultat = {})
{
    if (s.raison.isEmpty())
        s.raison = resultat.erreur();
    // The system's error number of the last failed call, as libzip reports it.
    zip_error_set(&s.erreur, ZIP_ER_WRITE, errno);
    return -1;
}

// Makes libzip see an empty, writable file: writes go through the writer in order, and later
// header fill-ins arrive as SEEK_WRITE followed by WRITE.
zip_int64_t vers_sortie(void* donnees_source, void* donnees, zip_uint64_t longueur,
                        zip_source_cmd_t commande)
{
    auto& s = *static_cast<ArchiveZip::Sortie*>(donnees_source);
    switch (commande) {
    case ZIP_SOURCE_SUPPORTS:
        // The write commands must be listed for libzip to write the archive through this source;
        // the list ends with -1.
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_BEGIN_WRITE,
            ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE,
            ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, ZIP_SOURCE_SUPPORTS,
            -1);
    case ZIP_SOURCE_STAT: {
        // An empty file: a new archive.
        auto* etat = static_cast<zip_stat_t*>(donnees);
        zip_stat_init(etat);
        etat->valid |= ZIP_STAT_SIZE;
        etat->size = 0;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s.erreur, donnees, longueur);
    case ZIP_SOURCE_WRITE: {
        // Cleared so that a failure reports this write's errno, not one left over from an earlier
        // call.
        errno = 0;
        if (auto ecrit = s.ecriture.ecrire(
                QByteArrayView(static_cast<const char*>(donnees), qsizetype(longueur)));
            !ecrit)
            return echec_ecriture(s, ecrit);
        return zip_int64_t(longueur);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        const auto* args =
            ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, donnees, longueur, &s.erreur);
        if (!args)
            return -1;
        // SEEK_SET counts from 0 and SEEK_CUR from the writer's position: at 5000, an offset of
        // -200 moves the writer to 4800. SEEK_END is refused.
        qint64 depart = 0;
        if (args->whence == SEEK_CUR)
            depart = s.ecriture.position();
        else if (args->whence == SEEK_END) {
            zip_error_set(&s.erreur, ZIP_ER_SEEK, EINVAL);
            return -1;
        }
        if (auto place = s.ecriture.positionner(depart + args->offset); !place)
            return echec_ecriture(s, place);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE: {
        const qint64 position = s.ecriture.position();
        if (position < 0)
            return echec_ecriture(s);
        return position;
    }
    case ZIP_SOURCE_READ:
        return 0; // nothing to read in a new archive
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_COMMIT_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_TELL:
        return 0;
    default:
        zip_error_set(&s.erreur, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

QString texte_erreur(zip_error_t* erreur)
{
    return QString::fromLocal8Bit(zip_error_strerror(erreur));
}

} // namespace

ArchiveZip::ArchiveZip(EcritureSure& ecriture, const QString& nom)
    : _ecriture(ecriture)
    , _nom(nom)
{
    zip_error_t erreur;
    zip_error_init(&erreur);
    zip_source_t* source = nullptr;
    if (ecriture.positionnable()) {
        // Sortie lives on the heap, so the pointer libzip keeps stays valid as long as the archive
        // does; the destructor frees it.
        _sortie = new Sortie{ecriture, {}, {}};
        zip_error_init(&_sortie->erreur);
        source = zip_source_function_create(vers_sortie, _sortie, &erreur);
    } else {
        source = zip_source_buffer_create(nullptr, 0, 0, &erreur);
        _memoire = source;
    }
    if (source) {
        if (_memoire)
            zip_source_keep(_memoire); // read back once the archive is closed
        _zip = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &erreur);
        // When opening fails the source is freed here; a kept memory source still holds the
        // reference that the destructor releases.
        if (!_zip)
            zip_source_free(source);
    }
    if (!_zip) {
        const QString raison = texte_erreur(&erreur);
        zip_error_fini(&erreur);
        echouer(raison);
    }
    zip_error_fini(&erreur);
}

// _zip is null after fermer, so the discard only applies to an archive that was never closed.
ArchiveZip::~ArchiveZip()
{
    if (_zip)
        zip_discard(_zip);
    if (_memoire)
        zip_source_free(_memoire);
    if (_sortie) {
        zip_error_fini(&_sortie->erreur);
        delete _sortie;
    }
}

void ArchiveZip::echouer(const QString& raison)
{
    throw ErreurDocx(u"« %1 » : %2"_s.arg(_nom, raison));
}

void ArchiveZip::ajouter_source(const char* nom, zip_source_t* source)
{
    if (!source)
        echouer(QString::fromLocal8Bit(zip_strerror(_zip)));
    const zip_int64_t indice = zip_file_add(_zip, nom, source, ZIP_FL_ENC_UTF_8);
    if (indice < 0) {
        // A source that zip_file_add rejects stays the caller's, so it is freed before throwing.
        zip_source_free(source);
        echouer(QString::fromLocal8Bit(zip_strerror(_zip)));
    }
    // The fastest level: word-processing XML is so repetitive that it still shrinks about
    // a hundredfold, and the body of a large tree runs to hundreds of megabytes.
    zip_set_file_compression(_zip, zip_uint64_t(indice), ZIP_CM_DEFLATE, 1);
}

void ArchiveZip::ajouter(const char* nom, const QByteArray& contenu)
{
    // The copy lives in _contenus while the archive does, because libzip reads the buffer only in
    // zip_close and is told (last argument 0) not to free it.
    _contenus.append(contenu);
    const QByteArray& garde = _contenus.last();
    ajouter_source(nom, zip_source_buffer(_zip, garde.constData(), zip_uint64_t(garde.size()), 0));
}

void ArchiveZip::ajouter_fichier(const char* nom, const QString& fichier)
{
    // Start 0 and length -1 mean the whole file, read when the archive is closed.
    ajouter_source(nom, zip_source_file(_zip, chemin_libzip(fichier).constData(), 0, -1));
}

void ArchiveZip::fermer(const std::function<bool()>& abandon)
{
    if (abandon) {
        // The callback gets a pointer to `abandon`, which outlives zip_close because both happen
        // within this call.
        zip_register_cancel_callback_with_state(
            _zip,
            [](zip_t*, void* etat) {
                return (*static_cast<const std::function<bool()>*>(etat))() ? 1 : 0;
            },
            nullptr, const_cast<std::function<bool()>*>(&abandon));
    }
    if (zip_close(_zip) != 0) {
        // The writer's own description (a full disk…) when the failure was its own.
        const QString raison = _sortie && !_sortie->raison.isEmpty()
                                   ? _sortie->raison
                                   : QString::fromLocal8Bit(zip_strerror(_zip));
        // A failed zip_close leaves the archive open, so it is discarded here and _zip cleared so
        // that the destructor does not free it again.
        zip_discard(_zip);
        _zip = nullptr;
        echouer(raison);
    }
    _zip = nullptr;
    if (!_memoire)
        return;
    // Made in memory: now written out in order.
    if (zip_source_open(_memoire) != 0)
        echouer(texte_erreur(zip_source_error(_memoire)));
    char tampon[64 * 1024];
    for (;;) {
        const zip_int64_t lus = zip_source_read(_memoire, tampon, sizeof tampon);
        if (lus < 0) {
            const QString raison = texte_erreur(zip_source_error(_memoire));
            zip_source_close(_memoire);
            echouer(raison);
        }
        if (lus == 0)
            break;
        if (auto ecrit = _ecriture.ecrire(QByteArrayView(tampon, qsizetype(lus))); !ecrit) {
            zip_source_close(_memoire);
            echouer(ecrit.erreur());
        }
    }
    zip_source_close(_memoire);
}
