/*
 * Makes a copy of a test helper program that every user can reach, and runs it, dropping to the
 * nobody user and group when the tests run as root. The constructor creates a folder under /tmp,
 * opens it to others and checks every folder up to /, then copies the program there. Any failure
 * is kept in _erreur rather than thrown. lancer() then only returns that message without starting
 * anything.
 */
#include "support/execution_sans_privileges.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#ifndef Q_OS_WIN
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// /tmp rather than $TMPDIR, which may well be private to the user running the tests.
QString parent_public()
{
#ifdef Q_OS_WIN
    return QString();
#else
    return QStringLiteral("/tmp");
#endif
}

#ifndef Q_OS_WIN
// Every folder from / down to `chemin` must be searchable by others.
QString inaccessible_aux_autres(const QString& chemin)
{
    QString courant = QFileInfo(chemin).absoluteFilePath();
    // Walks upwards one parent at a time: for /tmp/virlane-public-abc it checks that folder, then
    // /tmp, then /. It returns empty only once / itself has passed.
    for (;;) {
        struct stat infos;
        if (::stat(QFile::encodeName(courant).constData(), &infos) != 0)
            return courant + QStringLiteral(" cannot be examined");
        // S_IXOTH is the search bit for others on a folder; without it the nobody user cannot
        // reach anything below it.
        if (!(infos.st_mode & S_IXOTH))
            return courant + QStringLiteral(" is not searchable by other users");
        if (courant == u"/")
            return QString();
        courant = QFileInfo(courant).path();
    }
}
#endif

} // namespace

ExecutionSansPrivileges::ExecutionSansPrivileges(const QString& programme)
    : _dossier(parent_public().isEmpty()
                   ? QString()
                   : parent_public() + QStringLiteral("/virlane-public-XXXXXX"))
{
    if (!_dossier.isValid()) {
        _erreur = QStringLiteral("cannot create a folder under /tmp: ") + _dossier.errorString();
        return;
    }
#ifndef Q_OS_WIN
    // QTemporaryDir makes it 0700.
    if (::chmod(QFile::encodeName(_dossier.path()).constData(), 0755) != 0) {
        _erreur = QStringLiteral("cannot open up ") + _dossier.path();
        return;
    }
    // Runs after the chmod so that the new folder itself passes; otherwise it names the lowest
    // folder that blocks others.
    _erreur = inaccessible_aux_autres(_dossier.path());
    if (!_erreur.isEmpty())
        return;
#endif
    _copie = _dossier.filePath(QFileInfo(programme).fileName());
    // Mode 0755: the owner may still replace the copy, while any user may read and run it.
    if (!QFile::copy(programme, _copie) ||
        !QFile::setPermissions(_copie, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther))
        _erreur = QStringLiteral("cannot copy %1 to %2").arg(programme, _copie);
}

ExecutionSansPrivileges::Resultat ExecutionSansPrivileges::lancer(const QStringList& arguments,
                                                                  int delai_ms) const
{
    Resultat r;
    if (!_erreur.isEmpty()) {
        r.diagnostic = _erreur;
        return r;
    }
    QProcess p;
    p.setWorkingDirectory(_dossier.path());
#ifndef Q_OS_WIN
    // Runs in the child before the program starts. A non-root user changes nothing. As root,
    // groups are dropped before the user, since after setresuid the process could no longer change
    // them; failing exits with 97.
    p.setChildProcessModifier([] {
        if (::geteuid() != 0)
            return;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(PERSONNE, PERSONNE, PERSONNE) != 0 ||
            ::setresuid(PERSONNE, PERSONNE, PERSONNE) != 0)
            ::_exit(97);
    });
#endif
    p.start(_copie, arguments);
    const bool fini = p.waitForFinished(delai_ms);
    r.sortie = p.readAllStandardOutput();
    // A timeout, a crash or a non-zero exit code all count as failure.
    r.reussi = fini && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!r.reussi) {
        r.diagnostic =
            QStringLiteral("%1 %2: %3, exit code %4 (97: privileges could not be dropped)\n%5")
                .arg(_copie, arguments.join(u' '), p.errorString())
                .arg(p.exitCode())
                .arg(QString::fromLocal8Bit(p.readAllStandardError()));
    }
    return r;
}
