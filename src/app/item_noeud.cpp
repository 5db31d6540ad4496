#include "app/item_noeud.h"

#include "analysis/tailles.h"
#include "common/chemins.h"

#include <QBrush>
#include <QColor>

#include <vector>

namespace {

const QBrush& brosse(QRgb couleur)
{
    static const QBrush fichier{QColor(0x6a, 0x6a, 0x6a)};
    static const QBrush dossier{QColor(0xd0, 0xd0, 0xd0)};
    static const QBrush gris{QColor(0x8a, 0x8a, 0x8a)};
    static const QBrush clair{QColor(0xe0, 0xe0, 0xe0)};
    return couleur == 0x6a6a6a   ? fichier
           : couleur == 0xd0d0d0 ? dossier
           : couleur == 0xe0e0e0 ? clair
                                 : gris;
}

} // namespace

const QBrush& ItemNoeud::brosse_surlignage()
{
    static const QBrush brosse{QColor(0x2f, 0x5a, 0x40)};
    return brosse;
}

ItemNoeud::ItemNoeud(const Node& node, bool avec_tailles)
    : QTreeWidgetItem(TYPE)
    , _node(&node)
    , _avec_tailles(avec_tailles)
{
    // Files and folders without child nodes never get children: the view then neither asks
    // them for any nor records them as expanded when a whole branch is expanded.
    if (node.is_file || node.children.isEmpty())
        setFlags(flags() | Qt::ItemNeverHasChildren);
}

QString ItemNoeud::_chemin() const
{
    std::vector<const ItemNoeud*> lignee; // this item, then the node items above it
    const QTreeWidgetItem* item = this;
    qsizetype longueur = 0;
    for (; item && item->type() == TYPE; item = item->parent()) {
        lignee.push_back(static_cast<const ItemNoeud*>(item));
        longueur += static_cast<const ItemNoeud*>(item)->_node->name.size() + 1;
    }
    const StyleChemin style = style_natif();
    QString chemin = item ? item->text(1) : QString();
    chemin.reserve(chemin.size() + longueur);
    for (auto i = lignee.rbegin(); i != lignee.rend(); ++i)
        ajouter_au_chemin(chemin, (*i)->_node->name, style);
    return chemin;
}

QVariant ItemNoeud::data(int column, int role) const
{
    QVariant explicite = QTreeWidgetItem::data(column, role);
    if (explicite.isValid())
        return explicite;

    if (role == Qt::BackgroundRole && _surligne && column >= 0 && column < 3)
        return brosse_surlignage();

    const bool avec_enfants = !_node->is_file && !_node->children.isEmpty();
    switch (column) {
    case 0:
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return (_node->is_file ? QStringLiteral("📄  ")
                    : avec_enfants ? QStringLiteral("📁  ")
                                   : QStringLiteral("📂  ")) +
                   _node->name;
        case Qt::ForegroundRole:
            // The greys of files and empty folders are unreadable on the search's green.
            if (_surligne && !avec_enfants)
                return brosse(0xe0e0e0);
            return brosse(_node->is_file ? 0x6a6a6a : avec_enfants ? 0xd0d0d0 : 0x8a8a8a);
        case Qt::UserRole:
            return _node->name;
        }
        break;
    case 1:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return _chemin();
        break;
    case 2:
        if (!_avec_tailles)
            break;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return texte_taille(*_node);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            return brosse(_surligne ? 0xe0e0e0 : 0x8a8a8a);
        }
        break;
    }
    return {};
}
