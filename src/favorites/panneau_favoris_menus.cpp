// The favourites panel's context menus.
#include "favorites/liste_favoris.h"
#include "favorites/panneau_favoris.h"

#include <QMenu>
#include <memory>

using namespace favoris;

// Picks a menu from what lies under the click: the empty list area, a separator (TYPE_ESPACE or
// TYPE_LIGNE), or any other item treated as a favourite. It then shows the menu at the pointer.
// The unique_ptr deletes the menu once exec returns, even though the menu is parented to the
// panel.
void PanneauFavoris::_menu_contextuel(const QPoint& position)
{
    QListWidgetItem* item = liste->itemAt(position);
    // The position is in viewport coordinates, which itemAt expects; exec needs screen
    // coordinates.
    const QPoint ecran = liste->viewport()->mapToGlobal(position);
    std::unique_ptr<QMenu> menu;
    if (!item) {
        menu.reset(_menu_zone_vide());
    } else {
        // Making the clicked item current matters because rename, appearance, export folder,
        // separator settings and remove act on the selection, not on rang.
        liste->setCurrentItem(item);
        const int rang = liste->row(item);
        const QString type = item->data(ROLE_TYPE).toString();
        menu.reset(type == TYPE_ESPACE || type == TYPE_LIGNE ? _menu_separateur(rang)
                                                             : _menu_favori(rang));
    }
    menu->exec(ecran);
}

QMenu* PanneauFavoris::_menu_zone_vide()
{
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("Ajouter un séparateur transparent"), this,
                    [this] { _ajouter_separateur(TYPE_ESPACE, int(_entrees.size())); });
    menu->addAction(QStringLiteral("Ajouter une ligne"), this,
                    [this] { _ajouter_separateur(TYPE_LIGNE, int(_entrees.size())); });
    return menu;
}

QMenu* PanneauFavoris::_menu_favori(int rang)
{
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("Ouvrir"), this,
                    [this, rang] { _on_double_clic(liste->item(rang)); });
    menu->addAction(QStringLiteral("Renommer…"), this, &PanneauFavoris::_renommer_selection);
    menu->addAction(QStringLiteral("Apparence…"), this, &PanneauFavoris::_choisir_apparence);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Choisir le dossier d'export…"), this,
                    &PanneauFavoris::_choisir_dossier_export);
    menu->addSeparator();
    _sous_menu_insertion(menu, rang);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Retirer"), this, &PanneauFavoris::_retirer_selection);
    return menu;
}

QMenu* PanneauFavoris::_menu_separateur(int rang)
{
    auto* menu = new QMenu(this);
    // The type is read again only to word the first action: a line has a colour, a transparent
    // separator only a width.
    const bool ligne =
        liste->item(rang) && liste->item(rang)->data(ROLE_TYPE).toString() == TYPE_LIGNE;
    menu->addAction(ligne ? QStringLiteral("Largeur et couleur…") : QStringLiteral("Largeur…"),
                    this, &PanneauFavoris::_regler_separateur);
    menu->addSeparator();
    _sous_menu_insertion(menu, rang);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Retirer"), this, &PanneauFavoris::_retirer_selection);
    return menu;
}

void PanneauFavoris::_sous_menu_insertion(QMenu* menu, int rang)
{
    QMenu* inserer = menu->addMenu(QStringLiteral("Insérer"));
    // Each entry inserts at rang (before) or rang + 1 (after). For example, on row 3, "Ligne
    // après" inserts a line at index 4.
    const struct {
        const char16_t* texte;
        const QString& type;
        int index;
    } entrees[] = {
        {u"Séparateur transparent avant", TYPE_ESPACE, rang},
        {u"Séparateur transparent après", TYPE_ESPACE, rang + 1},
        {u"Ligne avant", TYPE_LIGNE, rang},
        {u"Ligne après", TYPE_LIGNE, rang + 1},
    };
    for (const auto& e : entrees) {
        // The struct's type is a reference into a local array, so it is copied into a QString for
        // the lambda to capture by value.
        const QString type = e.type;
        const int index = e.index;
        inserer->addAction(QString::fromUtf16(e.texte), this,
                           [this, type, index] { _ajouter_separateur(type, index); });
    }
}
