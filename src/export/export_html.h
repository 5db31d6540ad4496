#pragma once

#include "analysis/node.h"
#include "common/chemins.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class EcrivainUtf8;
struct DemandeExport;

// The tree (the root's children) as one self-contained interactive HTML page: header with
// badges, expand and collapse buttons, a live filter, collapsible nested lists and a footer.
// UTF-8 text with LF line ends; `nom` is the root's name (nom_racine_export). With sizes, every
// label carries its size text and the header a size badge built from the report's totals.
// The export service (service_export.h) runs it.
void ecrire_html(EcrivainUtf8& s, const DemandeExport& demande, const QString& nom);

// The same page in memory. `style` says which separators end the root name: the native ones
// by default.
QByteArray generate_html(const QString& racine, const QList<Node>& arbre, bool avec_tailles = false,
                         qint64 taille_totale = 0, qint64 nb_fichiers_total = 0,
                         StyleChemin style = style_natif());

// What another page built on the same one (the comparison of two trees) changes in it: its
// title, the first word of its heading split where its second colour starts, badges of its own
// after the folder count, and, around the tree's walk, hooks told of each node (`entrer`, before
// its item; `sortir`, after a folder's children, with the folder's level) that write extra
// classes for its item and text after its name (in place of its size), and after the root's.
struct VariantePageHtml {
    QString titre;       // "Arborescence"
    QString titre_debut; // "Arbo"
    QString titre_fin;   // "rescence"
    QString pictogramme; // "📁"
    std::function<void(EcrivainUtf8&)> badges;
    std::function<void(const Node&, int niveau)> entrer;
    std::function<void(int niveau)> sortir;
    std::function<void(EcrivainUtf8&, const Node&)> classes; // each starting with a space
    std::function<void(EcrivainUtf8&, const Node&)> libelle;
    std::function<void(EcrivainUtf8&)> libelle_racine;
};

// The page of `arbre` below the root `racine` named `nom`, changed as `variante` says.
void ecrire_page_html(EcrivainUtf8& s, const QString& nom, const QString& racine,
                      const QList<Node>& arbre, const VariantePageHtml& variante);
