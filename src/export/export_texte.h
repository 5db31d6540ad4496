#pragma once

#include "analysis/node.h"
#include "common/chemins.h"

#include <QByteArray>
#include <QList>
#include <QString>

class EcrivainUtf8;
struct DemandeExport;

// The plain-text exports of a tree (the root's children, as the scanner gives them): UTF-8
// text whose lines end with LF, the last one included; none shows sizes or file counts.
// `nom` is the root's name (nom_racine_export). The export service (service_export.h) runs them.

// The tree drawn with box-drawing connectors under "{root name}/".
void ecrire_ascii(EcrivainUtf8& s, const DemandeExport& demande, const QString& nom);

// A titled, dated Markdown document: the tree as nested bullet items. Names are escaped so
// that each shows as itself, never as emphasis, a link, code or HTML.
void ecrire_markdown(EcrivainUtf8& s, const DemandeExport& demande, const QString& nom);

// A semicolon-separated table: Type;Nom;Chemin;Niveau, the root first, one row per node. A
// name or path that starts with =, +, -, @, a tab or a carriage return is written after an
// apostrophe, so that a spreadsheet does not take it for a formula.
void ecrire_csv(EcrivainUtf8& s, const DemandeExport& demande, const QString& nom);

// The same documents in memory, LF line ends, no byte order mark. `style` says which
// separators end the root name: the native ones by default.
QByteArray generate_ascii(const QString& racine, const QList<Node>& arbre,
                          StyleChemin style = style_natif());
QByteArray generate_markdown(const QString& racine, const QList<Node>& arbre,
                             StyleChemin style = style_natif());
QByteArray generate_csv(const QString& racine, const QList<Node>& arbre,
                        StyleChemin style = style_natif());
