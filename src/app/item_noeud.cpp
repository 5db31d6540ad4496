#include "app/item_noeud.h"

#include "analysis/tailles.h"
#include "common/chemins.h"
#include "theme/couleurs_theme.h"

#include <QBrush>
#include <QColor>

#include <vector>

namespace {

// The texts' colours: a file, a folder with children, an empty folder or a size, a highlighted
// row.
enum class Teinte { fichier, dossier, gris, clair };

const QBrush& brosse(Teinte teinte)
{
    static const QBrush brosses[] = {
        QBrush(QColor(COULEUR_TEXTE_FICHIER)), QBrush(QColor(COULEUR_TEXTE_DOUX)),
        QBrush(QColor(COULEUR_TEXTE_SECONDAIRE)), QBrush(QColor(COULEUR_TEXTE_SURLIGNE))};
    return brosses[int(teinte)];
}

} // namespace

const QBrush& ItemNoeud::brosse_surlignage()
{
    static const QBrush brosse{QColor(VERT_SURLIGNAGE)};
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
                return brosse(Teinte::clair);
            return brosse(_node->is_file ? Teinte::fichier
                          : avec_enfants ? Teinte::dossier
                                         : Teinte::gris);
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
            return brosse(_surligne ? Teinte::clair : Teinte::gris);
        }
        break;
    }
    return {};
}
