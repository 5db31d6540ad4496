#include "analysis/analyse.h"

#include "analysis/entrees_hors_vue.h"
#include "analysis/scan_thread.h"

#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

Analyse::Analyse(QObject* parent)
    : QObject(parent)
{}

Analyse::~Analyse()
{
    abandonner();
}

void Analyse::lancer(const QString& racine, const QByteArray& natif, const OptionsAnalyse& options)
{
    // The previous scanner may still be running, or have emitted its result with its thread
    // still returning: either way it is waited for before it goes.
    abandonner();
    _racine = racine;
    _racine_native = natif;
    _options_scan = options;
    _filtres_scan = options.filtres;
    if (options.tout_compter) {
        _filtres_scan.exclusions.clear();
        _filtres_scan.ignorer_caches = false;
    }
    _scanner = std::make_unique<ScanThread>(racine, options.fichiers, &_filtres_scan,
                                            options.tailles);
    _scanner->racine_native = natif;
    _scanner->avec_arbre_vu = true;
    const quint64 numero = ++_numero;
    connect(_scanner.get(), &ScanThread::progression, this, [this, numero](const QString& texte) {
        // A text still on its way when the stop was asked must not hide that request.
        if (numero == _numero && !_arret_demande)
            emit progression(texte);
    });
    connect(_scanner.get(), &ScanThread::analyse_finie, this,
            [this, numero](const QList<Node>& arbre, const ScanReport& rapport) {
                if (numero == _numero)
                    _finir(arbre, rapport);
            });
    _en_cours = true;
    _arret_demande = false;
    emit demarree();
    _scanner->start();
}

void Analyse::arreter()
{
    if (!_en_cours)
        return;
    _scanner->demander_arret();
    _arret_demande = true;
}

void Analyse::abandonner()
{
    if (!_scanner)
        return;
    ++_numero; // whatever it still delivers is dropped
    _scanner->demander_arret();
    _scanner->wait();
    _en_cours = false;
    _arret_demande = false;
}

void Analyse::_finir(const QList<Node>& arbre, const ScanReport& rapport)
{
    _en_cours = false;
    _arret_demande = false;
    emit avant_remplacement();
    // The scanner made the shown tree on its own thread.
    _garder(arbre, _scanner->arbre_vu());
    _rapport = rapport;
    _options = _options_scan;
    emit terminee();
}

void Analyse::adopter(const QString& racine, const QList<Node>& arbre, const ScanReport& rapport,
                      const OptionsAnalyse& options)
{
    abandonner();
    _racine = racine;
    _racine_native.clear();
    emit avant_remplacement();
    _garder(arbre);
    _rapport = rapport;
    _options = options;
    emit terminee();
}

void Analyse::oublier_arbre(const ScanReport& rapport)
{
    emit avant_remplacement();
    _arbre = QList<Node>();
    _arbre_complet = QList<Node>();
    _rapport = rapport;
}

void Analyse::_garder(const QList<Node>& arbre, const QList<Node>* vu)
{
    _arbre_complet = arbre;
    _arbre = vu ? *vu : arbre_sans_hors_vue(arbre);
}

bool Analyse::racine_est_dossier() const
{
#ifndef Q_OS_WIN
    if (!_racine_native.isEmpty()) {
        struct stat etat {};
        return ::stat(_racine_native.constData(), &etat) == 0 && S_ISDIR(etat.st_mode);
    }
#endif
    return !_racine.isEmpty() && QFileInfo(_racine).isDir();
}
