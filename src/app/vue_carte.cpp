/*
 * Paints a size map of the tree held by a ModeleArbre. afficher() binds the model and resets
 * state. _redessiner() sends a DemandeCarte with the index, root, size, pixel ratio and font to
 * CalculCarte, and _recevoir() keeps the ImageCarte that comes back. The tiles of that map then
 * answer hit tests, tooltips, highlighting and zooming. Until a map for the current size arrives,
 * the last image is drawn stretched, and widget coordinates are scaled into the image's. The
 * model's modelAboutToBeReset is connected to _oublier(), which stops the computation and drops
 * the map before the tree changes.
 */
#include "app/vue_carte.h"

#include "analysis/scan_report.h"
#include "analysis/tailles.h"
#include "app/calcul_carte.h"
#include "app/modele_arbre.h"
#include "common/ecriture_sure.h"
#include "theme/couleurs_theme.h"
#include "theme/feuilles_style.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>

VueCarte::VueCarte(QWidget* parent)
    : QWidget(parent)
    , _calcul(new CalculCarte(this))
    , _haut(new QToolButton(this))
{
    // Strong focus lets the keys handled below reach the widget; mouse tracking gives hover moves
    // without a button held.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // paintEvent fills the whole rectangle first, so the background need not be erased.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 120);
    connect(_calcul, &CalculCarte::fini, this, &VueCarte::_recevoir);

    _haut->setObjectName(QStringLiteral("btnCarteHaut"));
    _haut->setText(QStringLiteral("⬆"));
    _haut->setToolTip(QStringLiteral("Remonter d'un niveau (Retour arrière)"));
    _haut->setFocusPolicy(Qt::NoFocus);
    _haut->setCursor(Qt::PointingHandCursor);
    _haut->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: 1px "
                                        "solid %3; border-radius: 3px; padding: 0px; }"
                                        "QToolButton:hover { background: %4; color: %5; }")
                             .arg(COULEUR_BOUTON_HAUT, COULEUR_TEXTE, COULEUR_BORDURE_VIVE,
                                  VERT_SELECTION, COULEUR_TEXTE_VIF));
    _haut->hide();
    connect(_haut, &QToolButton::clicked, this, &VueCarte::remonter);
}

VueCarte::~VueCarte()
{
    // Any computation in progress is stopped before the widget goes.
    _calcul->arreter();
}

void VueCarte::afficher(const ModeleArbre* modele, const ScanReport& rapport)
{
    if (_modele != modele) {
        // Connections change only when the model differs; all of the old model's connections to
        // this widget are removed.
        if (_modele)
            disconnect(_modele, nullptr, this, nullptr);
        // The tree goes or changes once the model is reset: the map lets it go first.
        if (modele)
            connect(modele, &QAbstractItemModel::modelAboutToBeReset, this, &VueCarte::_oublier);
    }
    // Forgetting runs even for the same model, so the root goes back to RACINE and the old image
    // is dropped.
    _oublier();
    _modele = modele;
    // The map needs sizes: an empty model or a report without sizes shows _texte_vide instead.
    _avec_tailles = modele && !modele->vide() && rapport.avec_tailles;
    _taille_racine = rapport.taille_totale;
    _maj_bouton_haut();
    _redessiner();
}

void VueCarte::vider()
{
    if (_modele)
        disconnect(_modele, nullptr, this, nullptr);
    _oublier();
    // With a null model, montre_un_arbre() is false and the empty text is painted.
    _modele = nullptr;
}

void VueCarte::_oublier()
{
    _calcul->arreter();
    _carte.reset();
    _avec_tailles = false;
    _racine = IndexArbre::RACINE;
    _surligne.reset();
    _tuile_surlignee = -1;
    _tuile_survolee = -1;
    _maj_bouton_haut();
    update();
}

bool VueCarte::montre_un_arbre() const
{
    return _modele && _avec_tailles && !_modele->vide();
}

void VueCarte::definir_texte_vide(const QString& texte)
{
    if (texte == _texte_vide)
        return;
    _texte_vide = texte;
    update();
}

bool VueCarte::a_jour() const
{
    // Up to date means the map exists, is not empty, its first tile is the current root, and its
    // image matches the widget size. After a resize from 800×600 to 900×600, this is false until
    // the new map arrives.
    return _carte && !_carte->carte.vide() && _carte->carte.tuiles().front().id == _racine &&
           _carte->image.deviceIndependentSize().toSize() == size();
}

QFont VueCarte::_police() const
{
    QFont police = font();
    // The pixel size is fixed at 11, and the same font also sizes the "⬆" button in resizeEvent().
    police.setPixelSize(11);
    return police;
}

DemandeCarte VueCarte::_demande() const
{
    DemandeCarte d;
    // The request points into the model's index; _oublier() stops the computation before that
    // index is reset.
    d.index = &_modele->index_arbre();
    d.racine = _racine;
    d.taille_racine = _taille_racine;
    const Node* noeud = d.index->noeud(_racine);
    // The title is the root's path, " — " and its size; without a node, the report's total is
    // used.
    d.titre_racine = _modele->chemin_id(_racine) + QStringLiteral(" — ") +
                     format_taille(noeud ? noeud->size : _taille_racine);
    d.taille = size();
    d.ratio = devicePixelRatioF();
    d.police = _police();
    return d;
}

void VueCarte::_redessiner()
{
    update();
    // A map is asked for only when shown, with sizes and a non-empty size; showEvent() asks for
    // one that was skipped while hidden.
    if (montre_un_arbre() && isVisible() && !size().isEmpty())
        _calcul->demander(_demande());
}

void VueCarte::_recevoir(std::shared_ptr<const ImageCarte> carte)
{
    // A map arriving after the tree was let go is discarded.
    if (!montre_un_arbre())
        return;
    _carte = std::move(carte);
    _tuile_survolee = -1;
    // The highlighted node is looked up again, since tile numbers belong to the map they came
    // from.
    _tuile_surlignee = _surligne ? _carte->carte.tuile_de(_modele->index_arbre(), *_surligne) : -1;
    update();
    // carte_prete is emitted only for a map matching the current size and root.
    if (a_jour())
        emit carte_prete();
}

void VueCarte::definir_racine(Id id)
{
    // The call is ignored for the same root and for ids past the index's size.
    if (!montre_un_arbre() || id == _racine || qsizetype(id) >= _modele->index_arbre().taille())
        return;
    const Node* noeud = _modele->index_arbre().noeud(id);
    // A file cannot be a root; an id without a node is still accepted.
    if (noeud && noeud->is_file)
        return;
    _racine = id;
    _tuile_survolee = -1;
    _maj_bouton_haut();
    _redessiner();
    emit racine_changee(id);
}

void VueCarte::remonter()
{
    if (montre_un_arbre() && _racine != IndexArbre::RACINE)
        definir_racine(_modele->index_arbre().parent(_racine));
}

void VueCarte::surligner(Id id)
{
    // The call returns early only if the same id already has a tile. An id with tile -1 is looked
    // up again, since a map may have arrived since.
    if (_surligne == id && _tuile_surlignee >= 0)
        return;
    _surligne = id;
    const int avant = _tuile_surlignee;
    _tuile_surlignee =
        _carte && montre_un_arbre() ? _carte->carte.tuile_de(_modele->index_arbre(), id) : -1;
    if (avant != _tuile_surlignee)
        update();
}

void VueCarte::_maj_bouton_haut()
{
    _haut->setVisible(montre_un_arbre() && _racine != IndexArbre::RACINE);
}

QRect VueCarte::_rect_affiche(const QRect& rect) const
{
    // Tiles are in the image's pixels and are scaled to the widget's. With an 800×600 image in a
    // 400×300 widget, (10,20)–(109,119) becomes (5,10)–(54,59). Scaling right+1 and bottom+1 keeps
    // neighbouring tiles touching.
    const QSize image = _carte->image.deviceIndependentSize().toSize();
    if (image == size() || image.isEmpty())
        return rect;
    const double sx = double(width()) / image.width();
    const double sy = double(height()) / image.height();
    const QPoint haut_gauche(qRound(rect.left() * sx), qRound(rect.top() * sy));
    const QPoint bas_droite(qRound((rect.right() + 1) * sx), qRound((rect.bottom() + 1) * sy));
    return QRect(haut_gauche, bas_droite - QPoint(1, 1));
}

int VueCarte::_tuile_en(QPoint position) const
{
    if (!_carte || !montre_un_arbre())
        return -1;
    const QSize image = _carte->image.deviceIndependentSize().toSize();
    // This is the reverse mapping, in integer arithmetic. With a 400×300 widget over an 800×600
    // image, (100,50) becomes (200,100).
    if (image != size() && !size().isEmpty())
        position = QPoint(position.x() * image.width() / width(),
                          position.y() * image.height() / height());
    return _carte->carte.tuile_en(position);
}

std::optional<VueCarte::Id> VueCarte::noeud_en(QPoint position) const
{
    const int k = _tuile_en(position);
    if (k < 0)
        return std::nullopt;
    return _carte->carte.tuiles()[std::size_t(k)].id;
}

QString VueCarte::infobulle_en(QPoint position) const
{
    const int k = _tuile_en(position);
    if (k < 0)
        return QString();
    const TuileCarte& t = _carte->carte.tuiles()[std::size_t(k)];
    const QString chemin = _modele->chemin_id(t.id);
    // A remainder tile shows its folder's path, how many items it gathers and their total size.
    if (t.genre == GenreTuile::reste)
        return QStringLiteral("%1 — %2 élément(s) regroupé(s) — %3")
            .arg(chemin)
            .arg(t.nb_reste)
            .arg(format_taille(t.taille_reste));
    if (const Node* noeud = _modele->index_arbre().noeud(t.id))
        return chemin + QStringLiteral(" — ") + texte_taille(*noeud);
    // A tile without a node falls back on the root total from the report.
    return chemin + QStringLiteral(" — ") + format_taille(_taille_racine);
}

std::optional<VueCarte::Id> VueCarte::_dossier_de(int k) const
{
    if (k < 0)
        return std::nullopt;
    const TuileCarte& t = _carte->carte.tuiles()[std::size_t(k)];
    // A file leads to its folder; a remainder to the folder whose children it gathers.
    const Id dossier = t.genre == GenreTuile::fichier ? _modele->index_arbre().parent(t.id) : t.id;
    // The shown root cannot be zoomed into again.
    if (dossier == _racine)
        return std::nullopt;
    return dossier;
}

Resultat<> VueCarte::enregistrer_png(const QString& chemin)
{
    if (!montre_un_arbre())
        return Echec{QStringLiteral("aucune carte à enregistrer")};
    std::shared_ptr<const ImageCarte> carte = _carte;
    // A map being drawn again (after a resize, say) is drawn here at once.
    if (!a_jour())
        carte = std::make_shared<const ImageCarte>(peindre_carte(_demande()));
    if (!carte || carte->image.isNull())
        return Echec{QStringLiteral("aucune carte à enregistrer")};
    QByteArray octets;
    QBuffer tampon(&octets);
    // The PNG is encoded in memory first, so a failed encoding writes nothing to `chemin`.
    tampon.open(QIODevice::WriteOnly);
    if (!carte->image.save(&tampon, "PNG"))
        return Echec{QStringLiteral("l'image n'a pas pu être encodée en PNG")};
    EcritureSure ecriture(chemin);
    // The EcritureSure calls run in order: ouvrir, ecrire, valider. The first failing step's
    // Resultat is returned.
    if (Resultat<> r = ecriture.ouvrir(); !r)
        return r;
    if (Resultat<> r = ecriture.ecrire(octets); !r)
        return r;
    return ecriture.valider();
}

void VueCarte::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // This fills the whole widget, which WA_OpaquePaintEvent requires.
    p.fillRect(rect(), QColor(COULEUR_SURFACE));
    if (!montre_un_arbre()) {
        p.setPen(QColor(COULEUR_TEXTE_SECONDAIRE));
        p.drawText(rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap,
                   _texte_vide);
    } else if (_carte) {
        // An image of the widget's size is drawn pixel for pixel; any other size is stretched to
        // fill the widget.
        if (_carte->image.deviceIndependentSize().toSize() == size())
            p.drawImage(QPoint(0, 0), _carte->image);
        else
            p.drawImage(rect(), _carte->image);
        const std::vector<TuileCarte>& tuiles = _carte->carte.tuiles();
        p.setBrush(Qt::NoBrush);
        if (_tuile_survolee >= 0) {
            p.setPen(QPen(avec_opacite(COULEUR_TEXTE_VIF, 170), 1));
            // Shrinking by one keeps the 1-pixel outline inside the tile.
            p.drawRect(
                _rect_affiche(tuiles[std::size_t(_tuile_survolee)].rect).adjusted(0, 0, -1, -1));
        }
        if (_tuile_surlignee >= 0) {
            QRect r = _rect_affiche(tuiles[std::size_t(_tuile_surlignee)].rect);
            // A tile of a few pixels gets a mark larger than itself.
            if (r.width() < 8 || r.height() < 8)
                r = r.adjusted(-3, -3, 3, 3);
            p.setPen(QPen(QColor(VERT_VIF), 2));
            // The 2-pixel pen is inset by one so it sits inside the rectangle.
            p.drawRect(r.adjusted(1, 1, -1, -1));
        }
    }
    if (hasFocus()) {
        p.setPen(QPen(QColor(VERT_ACCENT), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void VueCarte::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The button's side is the font height plus 2, placed at the top right, 4 pixels from the
    // edge.
    const int cote = QFontMetrics(_police()).height() + 2;
    _haut->setGeometry(width() - cote - 4, 1, cote + 2, cote);
    // Every resize asks for a new map; meanwhile, the previous one is shown stretched.
    _redessiner();
}

void VueCarte::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!a_jour())
        _redessiner();
}

void VueCarte::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const int k = _tuile_en(event->position().toPoint());
    if (k < 0)
        return;
    // A click highlights the tile directly, without a lookup, and reports its node.
    const Id id = _carte->carte.tuiles()[std::size_t(k)].id;
    _surligne = id;
    _tuile_surlignee = k;
    update();
    emit noeud_choisi(id);
}

void VueCarte::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    // Outside the tiles, _tuile_en() gives -1 and _dossier_de() gives nothing, so nothing happens.
    if (const std::optional<Id> dossier = _dossier_de(_tuile_en(event->position().toPoint())))
        definir_racine(*dossier);
}

void VueCarte::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const int k = _tuile_en(event->position().toPoint());
    // A repaint happens only when the hovered tile changes.
    if (k != _tuile_survolee) {
        _tuile_survolee = k;
        update();
    }
}

void VueCarte::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (_tuile_survolee >= 0) {
        _tuile_survolee = -1;
        update();
    }
}

void VueCarte::keyPressEvent(QKeyEvent* event)
{
    const bool alt_haut = event->key() == Qt::Key_Up && (event->modifiers() & Qt::AltModifier);
    if (event->key() == Qt::Key_Backspace || alt_haut) {
        remonter();
    } else if (event->key() == Qt::Key_Home) {
        definir_racine(IndexArbre::RACINE);
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && _surligne) {
        definir_racine(*_surligne);
    } else {
        QWidget::keyPressEvent(event);
    }
}

void VueCarte::contextMenuEvent(QContextMenuEvent* event)
{
    const std::optional<Id> dossier = _dossier_de(_tuile_en(event->pos()));
    const bool sous_racine = montre_un_arbre() && _racine != IndexArbre::RACINE;
    QMenu menu(this);
    menu.setStyleSheet(MENU_STYLE);
    QAction* zoomer = menu.addAction(TEXTE_ZOOMER);
    // Zoom is disabled outside the tiles and on the shown root, so `dossier` is dereferenced below
    // only when it holds a folder.
    zoomer->setEnabled(dossier.has_value());
    QAction* haut = menu.addAction(TEXTE_REMONTER);
    haut->setEnabled(sous_racine);
    QAction* racine = menu.addAction(TEXTE_RACINE);
    racine->setEnabled(sous_racine);
    menu.addSeparator();
    QAction* enregistrer = menu.addAction(TEXTE_ENREGISTRER);
    enregistrer->setEnabled(montre_un_arbre());

    QAction* choix = menu.exec(event->globalPos());
    if (choix == zoomer)
        definir_racine(*dossier);
    else if (choix == haut)
        remonter();
    else if (choix == racine)
        definir_racine(IndexArbre::RACINE);
    else if (choix == enregistrer)
        emit enregistrement_demande();
}

bool VueCarte::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* aide = static_cast<QHelpEvent*>(event);
        const int k = _tuile_en(aide->pos());
        // Outside the tiles, the tooltip is hidden and the event is still reported as handled.
        if (k < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // Passing the tile's rectangle hides the tooltip once the pointer leaves that tile.
        QToolTip::showText(aide->globalPos(), infobulle_en(aide->pos()), this,
                           _rect_affiche(_carte->carte.tuiles()[std::size_t(k)].rect));
        return true;
    }
    return QWidget::event(event);
}
