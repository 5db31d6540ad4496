#pragma once

#include "analysis/node.h"
#include "common/chemins.h"

#include <QByteArray>
#include <QList>
#include <QString>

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
