#pragma once

#include "export/docx/document_docx.h"
#include "export/docx/wordml.h"
#include "export/generer_docx.h"

#include <QDateTime>

// The steps generer_docx is built from: the layout of a tree in a Word document.
namespace mise_en_page_docx {

inline const wordml::Couleur _vert{30, 122, 74};      // the title
inline const wordml::Couleur _gris{138, 138, 138};    // statistics, sizes, footer
inline const wordml::Couleur _noir{32, 32, 32};       // root and folder lines
inline const wordml::Couleur _gris_fonce{80, 80, 80}; // root path, file lines

struct Comptes {
    qint64 dossiers = 0;
    qint64 fichiers = 0;
};

// Folder and file nodes of the whole tree (any depth, without recursion).
Comptes _compter(const QList<Node>& arbre);

// Names and the root path are shown with their control characters as "?" (controles.h): in
// a w:t element a line break or a tab would show as a space, and the other control
// characters, which XML cannot hold, as U+FFFD.

// Margins, Normal style and footer of a blank document.
void _preparer_document(DocumentDocx& document, const QString& nom_racine);

// "Virlane — {root name} — page X / Y", centred, 8 pt grey, in the default footer.
void _pied_de_page(DocumentDocx& document, const QString& nom_racine);

// The statistics line: date, folders, files when there are any, then the total size or the
// total file count when sizes were computed.
QString _statistiques(const Comptes& comptes, const OptionsDocx& options,
                      const QDateTime& maintenant);

// Title, root path and statistics line underlined by a thin grey rule.
void _entete(CorpsDocx& corps, const QString& nom_racine, const QString& racine,
             const QString& statistiques);

// One line of the tree: icon, two spaces and name, indented by level (up to
// INDENT_NIVEAU_MAX), then the size text in small grey type when there is one.
void _ligne(CorpsDocx& corps, int niveau, const QString& icone, const QString& nom, bool gras,
            const wordml::Couleur& couleur, const QString& taille_txt = {},
            bool garder_avec_suivant = false);

// A bottom border under the paragraph `p`; `epaisseur` in eighths of a point.
void _ligne_horizontale(ElementXml& p, const QString& couleur = QStringLiteral("c8c8c8"),
                        int epaisseur = 6);

// Appends to `p` the field `code` (PAGE, NUMPAGES), 8 pt grey, computed by the word processor
// when it lays the document out: five runs (begin, instruction, separate, a cached result,
// end), each with the same properties.
void _champ(ElementXml& p, const QString& code);

} // namespace mise_en_page_docx
