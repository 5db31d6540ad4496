#pragma once

#include "analysis/node.h"
#include "common/chemins.h"
#include "common/resultat.h"

#include <QString>

#include <functional>

class EcritureSure;
class SuiviExport;

// Word document export: the tree as a .docx with a header block, one indented line per node
// and a numbered footer.

inline const QString POLICE = QStringLiteral("Segoe UI"); // font of the Normal style
inline constexpr double TAILLE_TEXTE = 9.5;               // points, Normal style
inline constexpr double INDENT_CM = 0.42;                 // left indentation per level
inline constexpr int INDENT_NIVEAU_MAX = 14;              // indentation stops growing here
inline const QString ICONE_DOSSIER = QStringLiteral("📁");
inline const QString ICONE_FICHIER = QStringLiteral("📄");

// The .docx writer is built into the program, so the Word export is always available here.
inline constexpr bool DOCX_DISPONIBLE = true;

// Shown when the Word export is asked for in a build without its writer.
extern const QString ERREUR_ABSENT;

// Named options of generer_docx.
struct OptionsDocx {
    bool avec_tailles = false;    // write each node's size text
    qint64 taille_totale = 0;     // bytes, from the scan report
    qint64 nb_fichiers_total = 0; // counted files, from the scan report
    // A node's size text; when empty every size text is empty.
    std::function<QString(const Node&)> texte_taille = {};
    // A byte count as text; when empty the count in decimal followed by " o".
    std::function<QString(qint64)> format_taille = {};
    StyleChemin style = style_natif(); // the separators of the root path
};

// Writes `arbre`, analysed under `racine`, as a Word document at `chemin_sortie`. An existing
// file is replaced only once the new document is complete. A failure gives the target and
// the system's text, e.g. "« /x/a.docx » : No such file or directory", the text of an
// exception thrown by an option's function, or MEMOIRE_INSUFFISANTE (service_export.h); in
// every case nothing is left at `chemin_sortie` that was not there before.
Resultat<> generer_docx(const QString& racine, const QList<Node>& arbre,
                        const QString& chemin_sortie, const OptionsDocx& options = {});

// The same into a writer already opened (EcritureSure), which this validates; `nom_sortie`
// names the target in messages. `suivi` (may be null) hears of the nodes written and may
// cancel: the document is then given up with an empty Echec.
Resultat<> generer_docx(const QString& racine, const QList<Node>& arbre, EcritureSure& ecriture,
                        const QString& nom_sortie, const OptionsDocx& options = {},
                        SuiviExport* suivi = nullptr);
