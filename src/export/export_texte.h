#pragma once

#include "analysis/node.h"
#include "common/chemins.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The plain-text exports of a tree (the root's children, as the scanner gives them). Each
// returns UTF-8 text whose lines end with LF, the last one included; none shows sizes or
// file counts. `style` says which separators end the root name: the native ones by default.

// The tree drawn with box-drawing connectors under "{root name}/".
QByteArray generate_ascii(const QString& racine, const QList<Node>& arbre,
                          StyleChemin style = style_natif());

// A titled, dated Markdown document: the tree as nested bullet items. Names are escaped so
// that each shows as itself, never as emphasis, a link, code or HTML.
QByteArray generate_markdown(const QString& racine, const QList<Node>& arbre,
                             StyleChemin style = style_natif());

// A semicolon-separated table: Type;Nom;Chemin;Niveau, the root first, one row per node. A
// name or path that starts with =, +, -, @, a tab or a carriage return is written after an
// apostrophe, so that a spreadsheet does not take it for a formula.
QByteArray generate_csv(const QString& racine, const QList<Node>& arbre,
                        StyleChemin style = style_natif());
