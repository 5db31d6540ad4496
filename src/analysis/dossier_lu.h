#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <vector>

class TestExclusion;

// What one scan needs from a listing, the same for every folder of that scan, shared by the
// threads that list for it.
struct BesoinsListage {
    const TestExclusion* exclusion = nullptr; // entries it excludes are dropped unexamined
    bool fichiers = false;                    // file entries matter (listed or counted)
    bool tailles = false;                     // read each file's own status
    // Devices, sockets, pipes and links that lead to no file are kept too.
    bool speciaux = false;
    bool disque = false; // allocated sizes are wanted (they cost a call per file on Windows)
    // A folder on another device than the root's is opened but not listed (autre_systeme).
    bool un_seul_systeme = false;
    quint64 dev_racine = 0;                 // set once the root is open, before any sub-folder
    std::atomic<int> descripteurs_tenus{0}; // folders currently held open (POSIX)
    // Entries excluded for their name, per place of that name in the filters' list (see
    // TestExclusion::rang); null: not counted.
    std::atomic<qint64>* exclus_par_nom = nullptr;

    // Counts an entry excluded for its name, whose key is `cle`.
    void compter_exclu(const QString& cle);
};

// What a status tells of an entry, as far as a scan keeps it.
struct InfosEntree {
    qint64 mtime = 0;  // last modification, seconds since the epoch
    qint64 taille = 0; // length
    qint64 disque = 0; // bytes allocated on disk
    quint64 dev = 0;
    quint64 ino = 0;
    quint32 nlink = 0;
};

// One entry kept from a listing: a real folder (never a symbolic link), a file (a link that
// leads to a file counts as a file) or, when asked, a special entry (device, socket, pipe) or
// a symbolic link that leads to no file (to a folder, broken), never followed. Everything
// else is dropped while reading.
struct EntreeListee {
    QString nom;
    QString cle;         // minuscules(nom): sort key and exclusion key
    InfosEntree infos;   // the entry's own status (files, when sizes are asked)
    qsizetype natif = 0; // offset of the system's own spelling of the name (POSIX)
    bool dossier = false;
    bool special = false;
    bool lien = false; // a symbolic link that leads to no file

    // Kept for the snapshots only: counted in no total, shown nowhere.
    bool hors_vue() const { return special || lien; }
};

// A folder opened and read in full. While it lives, its sub-folders can be opened from it
// without going through the full path again, from any thread. Not copyable: it may own a
// descriptor.
class DossierLu {
public:
    explicit DossierLu(BesoinsListage& besoins)
        : _besoins(besoins)
    {}
    ~DossierLu();
    DossierLu(const DossierLu&) = delete;
    DossierLu& operator=(const DossierLu&) = delete;

    // Opens and reads the root folder through its access path (a symbolic link is followed:
    // the user chose it). False when the folder could not be listed in full.
    // `natif`, when not empty, is the same path as the system spells it (POSIX: bytes that may
    // not be valid UTF-8), used instead.
    bool lire(const QString& chemin_acces, const QByteArray& natif = {});
    // Opens and reads the sub-folder `entree` of `parent`, which must outlive this folder.
    bool lire(const DossierLu& parent, const EntreeListee& entree);

    // Folders first, then files, each group by lower-cased name compared by code point;
    // equal keys keep the listing order.
    void trier();

    // The status of the sub-folder `entree` of this folder, read without listing it. False
    // when it cannot be read.
    bool etat_sous_dossier(const EntreeListee& entree, InfosEntree& infos) const;

    std::vector<EntreeListee> entrees;
    qsizetype nb_dossiers = 0;
    qsizetype nb_fichiers = 0; // files and special entries
    // The folder's own status, once opened; propres_lues is false when it could not be read.
    InfosEntree propres;
    bool propres_lues = false;
    // On another device than the root while the scan stays on the root's (see
    // BesoinsListage::un_seul_systeme): opened, not listed, no entries.
    bool autre_systeme = false;
    // Entries the exclusion rules dropped: hidden ones, and the others for their name.
    int caches = 0;
    int exclus = 0;

private:
    void ajouter(QString nom, QString cle, const char* natif, qsizetype longueur_natif,
                 bool dossier, bool special, const InfosEntree& infos, bool lien = false);

    BesoinsListage& _besoins;
#ifdef Q_OS_WIN
    bool _lister(const QString& chemin_acces);
    QString _chemin_acces; // extended-length form, children are opened below it
#else
    bool _lister(int descripteur);
    const char* _nom_natif(const EntreeListee& e) const
    {
        return _noms_natifs.constData() + e.natif;
    }
    void _examiner(const char* natif, unsigned char genre);
    int _ouvrir_sous_dossier(const DossierLu& parent, const EntreeListee& entree);
    void _fermer();
    QByteArray _depuis_ancre() const;
    int _descripteur = -1; // kept open while children may be opened from it
    // When the folder was closed early, its sub-folders are opened from the nearest ancestor
    // still open, `_ancre`, through the names on the way, read from the listings above: a
    // folder keeps no path, so that a chain of folders takes memory in proportion to its depth.
    int _ancre = -1;
    const DossierLu* _parent = nullptr;   // the listing this folder was opened from
    qsizetype _nom_dans_parent = 0;       // its name there (offset in _parent->_noms_natifs)
    qsizetype _longueur_depuis_ancre = 0; // bytes of the way from `_ancre` to this folder
    QByteArray _noms_natifs;              // the folders' names as the system spells them, \0-separated
#endif
};
