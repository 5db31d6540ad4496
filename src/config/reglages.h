#pragma once

#include "common/formats.h"

#include <QString>
#include <QStringList>
#include <optional>

// The last-used settings, kept as reglages.json in the data folder. Paths are absolute in
// memory and stored relative to the application folder when they lie inside it.
class Reglages {
public:
    static inline const QString FICHIER = QStringLiteral("reglages.json");
    // The keys of the export formats table, in its order.
    static inline const QStringList FORMATS_VALIDES = [] {
        QStringList cles;
        for (const FormatExport& f : FORMATS)
            cles.append(f.cle);
        return cles;
    }();

    // A format outside FORMATS_VALIDES becomes "html"; everything else is kept as given.
    explicit Reglages(bool inclure_fichiers = false, std::optional<int> largeur_favoris = {},
                      QString dernier_dossier = {}, bool calculer_tailles = false,
                      QString format_export_defaut = FORMAT_DEFAUT, QString dossier_sauvegarde = {},
                      QString dossier_icones = {});

    bool inclure_fichiers;              // "Inclure les fichiers" box
    std::optional<int> largeur_favoris; // favourites panel width in pixels, when known
    QString dernier_dossier;            // last analysed folder, may be empty
    bool calculer_tailles;              // "Calculer les tailles" box
    QString format_export_defaut;       // one of FORMATS_VALIDES
    QString dossier_sauvegarde;         // folder receiving manual backups, may be empty
    QString dossier_icones;             // folder first shown for a favourite's icon, may be empty
    // The map of sizes shown beside the tree; kept in the file only while on.
    bool carte = false;

    // Never fails: a missing or unreadable file gives the defaults (an unreadable one is set
    // aside first, see lire_configuration), and each key that cannot be used gives its own
    // default without discarding the others.
    static Reglages charger(const QString& dossier_donnees);
    // Never reports: a failed write leaves the previous file as it was.
    void sauver(const QString& dossier_donnees) const;

    friend bool operator==(const Reglages&, const Reglages&) = default;
};
